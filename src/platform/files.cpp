/*
 * Wraps the file system calls the game needs behind plain path strings, and finds resource files
 * under two root folders. A failed call answers through its return value, and several also fill an
 * optional `why`. Durable writes share one route: a temporary file is written and flushed beside
 * the target, moved to its final name, and then the folder is flushed. Reads go through ReadFile,
 * and resource loads first turn a name and a list of endings into a path. The folder paths, roots
 * and platform are globals without a lock, so no setter may run while another thread reads them.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {
// Empty means not set: persistentDataPath fills it in on first use.
std::string g_persistent;
// Empty means "same as the persistent folder", so a later SetPersistentDataPath moves this one
// too.
std::string g_appData;
std::string g_resourceRoot = MAZE_DATA_DIR;
std::string g_generatedRoot = MAZE_GENERATED_DATA_DIR;
RuntimePlatform g_platform = RuntimePlatform::Desktop;
}  // namespace

namespace Files {
const std::string& persistentDataPath() {
  // The default is worked out once and kept, so changing HOME or XDG_DATA_HOME after the first
  // call has no effect unless the path is set to empty again.
  if (g_persistent.empty()) g_persistent = DefaultUserDataPath();
  return g_persistent;
}
void SetPersistentDataPath(std::string path) { g_persistent = std::move(path); }
const std::string& applicationDataPath() { return g_appData.empty() ? persistentDataPath() : g_appData; }
void SetApplicationDataPath(std::string path) { g_appData = std::move(path); }
RuntimePlatform platform() { return g_platform; }
void SetPlatform(RuntimePlatform p) { g_platform = p; }

std::string Combine(const std::string& a, const std::string& b) {
  // With an empty `a` the result stays relative instead of turning into "/b". Both "data" and
  // "data/" joined with "x" give "data/x".
  if (a.empty()) return b;
  if (a.back() == '/') return a + b;
  return a + "/" + b;
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false when the folders were already there, so success is judged by
  // the error code and a second look, not by its return value.
  return !ec && fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // An error during the look counts as "not there", and so does a link whose target is missing.
  return fs::exists(path, ec);
}

bool KeepPrivate(const std::string& path) {
  bool ok = ::chmod(path.c_str(), 0600) == 0;
  // Side files that do not exist are skipped, not counted as failures. The chmod stands before `&&
  // ok`, so it still runs when an earlier one failed.
  for (const char* s : {"-wal", "-shm"})
    if (Exists(path + s)) ok = ::chmod((path + s).c_str(), 0600) == 0 && ok;
  return ok;
}

std::optional<Fingerprint> FingerprintOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Seconds and nanoseconds are folded into one number: 5 s and 20 ns give 5000000020.
  return Fingerprint{static_cast<unsigned long long>(st.st_size),
                     static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool WriteAllText(const std::string& path, const std::string& text) {
  // The temporary name is fixed, so a path must have only one writer at a time. Nothing is forced
  // to disk here; WriteAllTextDurable does that.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes the buffered bytes out now, so that a full disk shows in the check below. Left to the
    // destructor, the error would be lost and the rename would put a short file in place.
    out.flush();
    if (!out) {
      out.close();
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

namespace {
// Reads errno at the moment of the call, so it must come straight after the call that failed.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A durable write's temporary file is its file's name, this mark and six letters or
// digits (mkstemp's).
constexpr std::string_view kTemporaryMark = ".tmp-";
// Must equal the number of X characters in WriteTemporary's template, because IsDurableTemporary
// measures names with it.
constexpr size_t kTemporaryRandom = 6;

// Writes all of `text` to a new temporary file beside `path` and flushes it to disk.
// Returns its name, or empty (nothing left behind) with `why` set.
std::string WriteTemporary(const std::string& path, const std::string& text, std::string* why) {
  std::string tmp = path + std::string(kTemporaryMark) + "XXXXXX";
  // mkstemp overwrites the X characters in place and creates a file that only its owner can read
  // and write. The later rename or link keeps that mode, whatever mode an older file at `path`
  // had.
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    if (why) *why = Errno("cannot create a temporary file");
    return {};
  }
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  // write may take fewer bytes than asked: if 6 of 10 go out, the next round sends the other 4. An
  // empty text skips the loop and gives an empty file.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      if (why) *why = Errno("cannot write");
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The contents must reach the disk before the final name points at them, or a power cut could
  // leave that name on a file with missing data.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    if (why) *why = Errno("cannot flush to disk");
  }
  // close stands first in the condition so that it runs after a failure too; its own error is
  // reported only if nothing failed earlier, which keeps the first reason.
  if (::close(fd) != 0 && ok) {
    ok = false;
    if (why) *why = Errno("cannot close");
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return {};
  }
  return tmp;
}
}  // namespace

void SyncFolderOf(const std::string& path) {
  // A bare name such as "save.txt" has an empty parent, which stands for the current folder.
  const std::string parent = fs::path(path).parent_path().string();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failures here go unreported: the durable writers have already put the new file in place and
  // still return true.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAllTextDurable(const std::string& path, const std::string& text, std::string* why) {
  const std::string tmp = WriteTemporary(path, text, why);
  if (tmp.empty()) return false;
  // rename swaps the name in one step, so a reader finds either the old file or the new one. It
  // cannot cross file systems, which is why the temporary file sits beside the target.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    if (why) *why = Errno("cannot replace the file");
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool CreateFileDurable(const std::string& path, const std::string& text, std::string* why) {
  const std::string tmp = WriteTemporary(path, text, why);
  if (tmp.empty()) return false;
  // A hard link fails when the name exists, which a rename would not.
  bool ok = ::link(tmp.c_str(), path.c_str()) == 0;
  if (!ok && (errno == EMLINK || errno == EPERM || errno == ENOSYS || errno == EOPNOTSUPP)) {
    // A file system without hard links (the browser's, FAT): a look, then the rename.
    struct stat st;
    // lstat looks at the entry itself, so even a link with no target counts as present. Setting
    // errno gives this case the same message as a failed link.
    if (::lstat(path.c_str(), &st) == 0)
      errno = EEXIST;
    else
      ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  }
  // Has to come before the unlink, which may change errno. After a successful link the unlink
  // removes the second name; after a rename there is nothing left for it to remove.
  if (!ok && why) *why = errno == EEXIST ? std::string("the file exists") : Errno("cannot create the file");
  ::unlink(tmp.c_str());
  if (ok) SyncFolderOf(path);
  return ok;
}

namespace {
constexpr const char* kNotPlain = "is not a plain file (a pipe, a device or a socket)";

std::string CannotRead(int err) { return "cannot be read (" + std::string(std::strerror(err != 0 ? err : EIO)) + ")"; }

// The whole of `path`, at most `maxBytes` of it: a plain file, or with `anyKind` also a
// pipe or a device. What is there is looked at before it is opened and again through
// the open file, and a plain file is opened without waiting, so a pipe put there in
// between cannot stall the open either.
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes, bool anyKind, bool* tooLarge,
                                    std::string* why) {
  auto fail = [why](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Both calls are guarded by the same conditions as the ones tested here, so the last line is not
  // reached and the result is a refusal with its reason.
  auto refuse = [&](const struct stat& st) -> std::optional<std::string> {
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
    if (!anyKind && !S_ISREG(st.st_mode)) return fail(kNotPlain);
    return std::nullopt;
  };
  auto large = [&]() -> std::optional<std::string> {
    if (tooLarge) *tooLarge = true;
    return fail("is larger than " + std::to_string(maxBytes) + " bytes");
  };
  // Cleared first, so the flag alone tells "too large" from the other failures.
  if (tooLarge) *tooLarge = false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return fail(errno == ENOENT || errno == ENOTDIR ? std::string("no such file") : CannotRead(errno));
  if (S_ISDIR(st.st_mode) || (!anyKind && !S_ISREG(st.st_mode))) return refuse(st);
  // O_NOCTTY keeps a terminal device from becoming the program's controlling terminal. With
  // `anyKind` the open may wait, for instance until a pipe has a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (anyKind ? 0 : O_NONBLOCK));
  if (fd < 0) return fail(errno == ENOENT ? std::string("no such file") : CannotRead(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &st) != 0) return fail(CannotRead(errno));
  if (S_ISDIR(st.st_mode) || (!anyKind && !S_ISREG(st.st_mode))) return refuse(st);
  // A plain file that is already too big is refused before any byte is read. The limit itself is
  // allowed: with 10, a file of 10 bytes passes and one of 11 does not.
  if (S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes) return large();
  std::string out;
  if (S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(CannotRead(errno));
    if (n == 0) break;
    // Counted again while reading, since a pipe has no size to check and a file may grow after
    // fstat. With a limit of 10, 8 bytes held and 3 more read make 11, and the whole read is
    // refused.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return large();
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}
}  // namespace

std::optional<std::string> ReadAllAtMost(const std::string& path, size_t maxBytes, bool* tooLarge, std::string* why) {
  return ReadFile(path, maxBytes, false, tooLarge, why);
}

std::optional<std::string> ReadStreamAtMost(const std::string& path, size_t maxBytes, bool* tooLarge) {
  return ReadFile(path, maxBytes, true, tooLarge, nullptr);
}

std::string MoveAside(const std::string& path, const std::string& label, std::string* why) {
  for (int n = 1; n <= 1000; ++n) {
    const std::string aside = path + "." + label + "-" + std::to_string(n);
    struct stat st {};
    // rename would silently replace a file of that name, so a taken name is passed over: with
    // "save.bad-1" there, "save.bad-2" is tried next.
    if (::lstat(aside.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) != 0) {
      if (why) *why = Errno("cannot move it aside");
      return {};
    }
    SyncFolderOf(aside);
    return aside;
  }
  if (why) *why = "no free name to move it aside to";
  return {};
}

bool IsDurableTemporary(const std::string& name) {
  const size_t tail = kTemporaryMark.size() + kTemporaryRandom;
  // The tail is 5 + 6 = 11 characters and the name must be longer, so "save.tmp-a1B2c3" matches
  // but ".tmp-a1B2c3" alone does not.
  if (name.size() <= tail || name.compare(name.size() - tail, kTemporaryMark.size(), kTemporaryMark) != 0) return false;
  return std::all_of(name.end() - static_cast<long>(kTemporaryRandom), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int RemoveDurableTemporaries(const std::string& folder) {
  int removed = 0;
  for (const std::string& name : ListDirectory(folder)) {
    if (!IsDurableTemporary(name)) continue;
    const std::string p = Combine(folder, name);
    struct stat st {};
    // A folder with a matching name is left alone, and a link is removed without touching its
    // target. A failed removal is not counted and does not stop the sweep.
    if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
  }
  return removed;
}

std::unique_ptr<FileLock> FileLock::Acquire(const std::string& path, int waitMs, std::string* why) {
  // O_NONBLOCK keeps the open from waiting on a pipe, O_NOFOLLOW refuses a link, and O_CLOEXEC
  // keeps a program started through exec from inheriting the descriptor and holding the lock on.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // flock needs no write access, so an existing lock file that can only be read still serves.
  // Without O_CREAT, a missing one still fails here.
  if (fd < 0 && (errno == EROFS || errno == EACCES)) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    if (why) *why = Errno("cannot open the lock file");
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why) *why = "the lock file is not a plain file";
    return nullptr;
  }
  constexpr auto kPause = std::chrono::milliseconds(2);
  // LOCK_NB makes each try return at once, so the wait can be bounded. With `waitMs` 5, tries come
  // at counts 0, 2, 4 and 6, and the last gives up; 0 means a single try. Only the pauses are
  // counted, so the real wait can be somewhat longer.
  for (int waited = 0;; waited += static_cast<int>(kPause.count())) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<FileLock>(new FileLock(fd));
    if (errno != EWOULDBLOCK && errno != EINTR) {
      if (why) *why = Errno("cannot lock");
      break;
    }
    if (waited >= waitMs) {
      if (why) *why = "another program holds the lock";
      break;
    }
    std::this_thread::sleep_for(kPause);
  }
  ::close(fd);
  return nullptr;
}

// Closing the descriptor releases the lock. The file stays, because deleting it could let two
// programs lock different files under one name.
FileLock::~FileLock() { ::close(fd_); }

std::vector<std::string> ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  // The system returns entries in no fixed order. Sorting is by character, so "Maze_10" comes
  // before "Maze_2".
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> ReadAll(const std::string& path, std::string* why) {
  return ReadFile(path, SIZE_MAX, false, nullptr, why);
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
  // Reads the whole file to get one line, so keep this for small files. An empty file gives an
  // empty string, not none.
  auto all = ReadAll(path);
  if (!all) return std::nullopt;
  std::string& s = *all;
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
  const auto nl = s.find('\n');
  if (nl != std::string::npos) s.resize(nl);
  // Handles Windows line breaks: "a\r\n" gives "a".
  if (!s.empty() && s.back() == '\r') s.pop_back();
  return s;
}

std::string DefaultUserDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') return Combine(xdg, "mazegame");
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return Combine(home, ".local/share/mazegame");
  // With neither variable set, the folder is relative to the current one.
  return "mazegame-data";
}

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}
}  // namespace Files

namespace Resources {
const std::string& root() { return g_resourceRoot; }
void SetRoot(std::string path) { g_resourceRoot = std::move(path); }
const std::string& generatedRoot() { return g_generatedRoot; }
void SetGeneratedRoot(std::string path) { g_generatedRoot = std::move(path); }

bool IsResourceFolder(const std::string& folder, std::string* why) {
  auto fail = [why](const char* what) {
    if (why != nullptr) *why = what;
    return false;
  };
  std::error_code ec;
  const fs::file_status st = fs::status(folder, ec);
  if (!fs::exists(st)) return fail("no such folder");
  if (!fs::is_directory(st)) return fail("is not a folder");
  if (!fs::is_directory(fs::path(folder) / "MazeData", ec)) return fail("holds no MazeData folder of maze maps");
  return true;
}

std::string UseInstalled(const std::string& relative) {
  const std::string bin = Files::ExecutableFolder();
  if (bin.empty() || relative.empty()) return {};
  std::error_code ec;
  // Resolves ".." and links: a program in /opt/game/bin with "../share/mazegame" gets
  // /opt/game/share/mazegame.
  const fs::path dir = fs::weakly_canonical(fs::path(bin) / relative, ec);
  if (ec || !IsResourceFolder(dir.string())) return {};
  g_resourceRoot = g_generatedRoot = dir.string();
  return g_resourceRoot;
}

// Each kind of resource has its own file endings, in the order they are preferred:
// a text is a .txt, raw bytes are a .bytes (the build compiles readable sources such
// as GameTable.json into GameTable.bytes, and the compiled file must win).
constexpr std::initializer_list<const char*> kTextEndings = {"", ".txt", ".json", ".bytes"};
constexpr std::initializer_list<const char*> kBytesEndings = {".bytes", "", ".txt", ".json"};

// The first plain file among the candidates; else the first other thing there (a
// folder, a pipe), so that the reader can say what is wrong with it.
static std::optional<std::string> Resolve(const std::string& path, std::initializer_list<const char*> endings) {
  // Resource names are relative and never climb out of the resource folder.
  if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos) return std::nullopt;
  std::error_code ec;
  std::optional<std::string> other;
  // Endings are the outer loop, so a preferred ending in the second root beats a lesser one in the
  // first: for bytes, a generated GameTable.bytes wins over GameTable.json in the main root.
  for (const char* ext : endings) {
    for (const std::string* root : {&g_resourceRoot, &g_generatedRoot}) {
      if (root->empty()) continue;
      const std::string p = Files::Combine(*root, path) + ext;
      const fs::file_status st = fs::status(p, ec);
      if (st.type() == fs::file_type::regular) return p;
      // Remembered while the search goes on, so a folder named "Maze_7" does not hide the file
      // "Maze_7.txt".
      if (!other && st.type() != fs::file_type::not_found && st.type() != fs::file_type::none) other = p;
    }
  }
  return other;
}

static std::optional<std::string> Read(const std::string& path, std::initializer_list<const char*> endings,
                                       std::string* why) {
  const auto p = Resolve(path, endings);
  if (!p) {
    if (why) *why = "no such resource";
    return std::nullopt;
  }
  std::string reason;
  auto all = Files::ReadAll(*p, &reason);
  // The reasons from ReadFile are worded to follow a path, so the two join into one sentence.
  if (!all && why) *why = *p + " " + reason;
  return all;
}

std::optional<std::string> FindText(const std::string& path) { return Resolve(path, kTextEndings); }
std::optional<std::string> FindBytes(const std::string& path) { return Resolve(path, kBytesEndings); }

std::optional<std::string> LoadText(const std::string& path, std::string* why) { return Read(path, kTextEndings, why); }

std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path, std::string* why) {
  auto all = Read(path, kBytesEndings, why);
  if (!all) return std::nullopt;
  return std::vector<unsigned char>(all->begin(), all->end());
}
}  // namespace Resources
