// Files and resources as the game sees them. Game code never opens a file itself.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Kind of platform the game runs on (decides where map files are saved).
enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

namespace Files {
// The per-player data folder (the progress store and every per-player file live here).
// Set once at start from --data-dir; defaults to the per-user data folder.
const std::string& persistentDataPath();
void SetPersistentDataPath(std::string path);
// The application data folder; on our desktop build this is the game's data folder too.
const std::string& applicationDataPath();
void SetApplicationDataPath(std::string path);
RuntimePlatform platform();
void SetPlatform(RuntimePlatform p);  // tests only
// Path join: puts "/" between the parts unless `a` already ends with one.
std::string Combine(const std::string& a, const std::string& b);
// Creates the folders of `path` (like mkdir -p); false on failure.
bool CreateDirectories(const std::string& path);
bool Exists(const std::string& path);
// Makes `path` (and an SQLite store's "-wal" and "-shm" beside it) readable and writable by
// its owner only: for files that hold a secret. False when it cannot.
bool KeepPrivate(const std::string& path);
// What tells one content of a plain file from another without reading it: its size and
// the time it was last written (ns). None when `path` is not a plain file.
struct Fingerprint {
  unsigned long long size = 0;
  long long modified = 0;
  bool operator==(const Fingerprint&) const = default;
};
std::optional<Fingerprint> FingerprintOf(const std::string& path);
// Writes `text` (as given, no byte-order mark), replacing the file; false on failure.
// Goes through a temporary file and a rename, so a crash never leaves half a file.
bool WriteAllText(const std::string& path, const std::string& text);
// The first line of a file without its line break (a leading UTF-8 byte-order mark is
// dropped); none when the file cannot be read.
std::optional<std::string> ReadFirstLine(const std::string& path);
// The whole file. None when it cannot be read, with `why` saying what is wrong: "no
// such file", "is a folder, not a file", "is not a plain file (a pipe, a device or a
// socket)" (never opened, so a pipe cannot stall the reader), "cannot be read
// (Permission denied)".
std::optional<std::string> ReadAll(const std::string& path, std::string* why = nullptr);
// Writes `text` so that a kill, a power cut or a full disk at any moment leaves either
// the old file whole or the new one whole: a temporary file of its own beside `path`,
// flushed to disk, renamed over `path`, and the folder flushed. False (with `why` set,
// the old file untouched) on failure.
bool WriteAllTextDurable(const std::string& path, const std::string& text, std::string* why = nullptr);
// Like WriteAllTextDurable, but only when nothing is at `path` yet: false (with `why`
// set) when the file exists, so two writers racing to create it never replace one another.
bool CreateFileDurable(const std::string& path, const std::string& text, std::string* why = nullptr);
// The whole file when it is a plain file of at most `maxBytes`; none when it cannot be
// read (`why` as for ReadAll: a pipe, a device or a socket is never read, so one put
// where a file was expected cannot stall the reader), and none with `tooLarge` set when
// it is bigger (nothing beyond the limit is read). For every file from outside.
std::optional<std::string> ReadAllAtMost(const std::string& path, size_t maxBytes, bool* tooLarge = nullptr,
                                         std::string* why = nullptr);
// Like ReadAllAtMost, but a pipe or a device is read too, to its end: only for a file
// the player names on the command line, who may mean a pipe.
std::optional<std::string> ReadStreamAtMost(const std::string& path, size_t maxBytes, bool* tooLarge = nullptr);
// Moves what is at `path` (a file, a folder, anything) aside to "<path>.<label>-<n>",
// the first such name free; returns the new path, or empty with `why` set.
std::string MoveAside(const std::string& path, const std::string& label, std::string* why = nullptr);
// True for the name of a durable write's temporary file ("<name>.tmp-" and six letters
// or digits), which a write killed part-way leaves behind.
bool IsDurableTemporary(const std::string& fileName);
// Removes the temporary files of durable writes in `folder` (not below it); the number
// removed. Call only while no write into the folder can be under way.
int RemoveDurableTemporaries(const std::string& folder);

// An advisory lock on a lock file (made empty when absent), held while the object
// lives and released when the program ends however it ends. Exclusive between the
// programs of one machine and between two locks of one program; devices that share the
// folder through a sync never see it.
class FileLock {
 public:
  // Waits up to `waitMs` for the lock. Null with `why` set when it cannot be had in
  // time or the path cannot hold a lock file (a folder, a pipe, a read-only folder).
  static std::unique_ptr<FileLock> Acquire(const std::string& path, int waitMs, std::string* why = nullptr);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};
// Flushes the folder holding `path` to disk, so that a rename into it (the last step of
// a durable write) survives a power cut.
void SyncFolderOf(const std::string& path);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> ListDirectory(const std::string& path);
// The default per-user data folder ($XDG_DATA_HOME/mazegame or ~/.local/share/mazegame).
std::string DefaultUserDataPath();
// The folder of the running program; empty when the system does not say.
std::string ExecutableFolder();
}  // namespace Files

namespace Resources {
// Folder the shipped resources are read from (the repo's data/ unless set).
const std::string& root();
void SetRoot(std::string path);
// Resources the build makes (e.g. the stage table compiled from its source) live in a
// second folder; it is searched after root(). Defaults to the build's generated folder.
const std::string& generatedRoot();
void SetGeneratedRoot(std::string path);
// A resource by path without extension, e.g. "MazeData/Maze_7" or "GameTable", in
// root() and then in generatedRoot(). A text prefers the exact name, then ".txt", then
// ".json"; raw bytes prefer ".bytes" (what the build compiles) over everything else.
// None when absent, or when what is there cannot be read; then `why` is "no such
// resource", or the file and what is wrong with it ("data/MazeData/Maze_7.txt is a
// folder, not a file"). A plain file under any of the names wins over other things.
// Nothing stays loaded: the caller owns the text or bytes it got (release is implicit).
std::optional<std::string> LoadText(const std::string& path, std::string* why = nullptr);
std::optional<std::vector<unsigned char>> LoadBytes(const std::string& path, std::string* why = nullptr);
// The file LoadText or LoadBytes would read for `path` (which may turn out unreadable);
// none when nothing is there.
std::optional<std::string> FindText(const std::string& path);
std::optional<std::string> FindBytes(const std::string& path);
// Whether `folder` can be the root of the shipped resources: a folder that holds the
// maze maps (a MazeData folder). False with `why` set otherwise: "no such folder", "is
// not a folder", "holds no MazeData folder of maze maps".
bool IsResourceFolder(const std::string& folder, std::string* why = nullptr);
// An installed game keeps its resources (maps, the source and the compiled stage table)
// in one folder at `relative` from the program's folder, e.g. "../share/mazegame". When
// that folder holds the maps, both roots are set to it and it is returned; else nothing
// changes and the result is empty.
std::string UseInstalled(const std::string& relative);
}  // namespace Resources
