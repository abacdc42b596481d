/*
 * Takes each logged line through one dispatcher to the log file, to the captures and, when no
 * capture lives, to stderr. The file, its size count and the early lines sit in one global record,
 * and the live captures form a linked list from the innermost outwards. Until a file has first
 * been opened, lines wait in a bounded queue, which the first successful open writes out. Nothing
 * here locks, so all logging must come from one thread.
 */
#include "platform/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>

namespace {
LogCapture* g_capture = nullptr;  // innermost capture
LogLevel g_stderrLevel = LogLevel::Info;

// The log file and what it holds so far.
struct LogFile {
  std::FILE* file = nullptr;
  std::string path;
  size_t maxBytes = 0;
  size_t bytes = 0;
  // Stays true after the file is closed, so lines logged between two files are not queued.
  bool everOpened = false;
  std::deque<std::string> early;  // lines of the run before the first file opened
} g_log;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

// A line as the terminal and the file show it: its level's prefix and the text, cut
// to kMaxLineBytes.
std::string Printable(LogLevel level, std::string_view text) {
  std::string line = Prefix(level);
  if (text.size() > Debug::kMaxLineBytes) {
    // text[n] is the first byte left out. While it continues a UTF-8 character the cut moves back,
    // so no character is split.
    size_t n = Debug::kMaxLineBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    line.append(text.substr(0, n));
    line += "... (" + std::to_string(text.size()) + " bytes)";
  } else {
    line.append(text);
  }
  return line;
}

std::string FileLine(const std::string& printable) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &tm);
  return stamp + printable + "\n";
}

// Starts a new file when `line` would take the current one past its bound.
void Rotate(size_t lineBytes) {
  // An empty file is not rotated, since that would replace the older file with nothing. With a
  // bound of 100 and 80 bytes written, a line of 20 still fits and one of 21 rotates.
  if (g_log.bytes == 0 || g_log.bytes + lineBytes <= g_log.maxBytes) return;
  std::fclose(g_log.file);
  std::rename(g_log.path.c_str(), (g_log.path + ".1").c_str());
  g_log.file = std::fopen(g_log.path.c_str(), "we");
  g_log.bytes = 0;
  if (g_log.file) std::setvbuf(g_log.file, nullptr, _IOLBF, 0);
}

void WriteToFile(const std::string& line) {
  if (g_log.file == nullptr) return;
  Rotate(line.size());
  if (g_log.file == nullptr) return;
  // A bound smaller than one line still holds: the line is cut to it.
  if (line.size() <= g_log.maxBytes) {
    std::fwrite(line.data(), 1, line.size(), g_log.file);
    g_log.bytes += line.size();
  } else {
    // One byte is left for the newline, so the count comes to exactly maxBytes.
    std::fwrite(line.data(), 1, g_log.maxBytes - 1, g_log.file);
    std::fputc('\n', g_log.file);
    g_log.bytes += g_log.maxBytes;
  }
}
}  // namespace

void LogDispatch(LogLevel level, std::string_view text) {
  if (g_log.file != nullptr || !g_log.everOpened) {
    // The stamp is taken here, so a queued line keeps the time it was logged.
    const std::string line = FileLine(Printable(level, text));
    if (g_log.file != nullptr) {
      WriteToFile(line);
    } else {
      g_log.early.push_back(line);
      if (g_log.early.size() > Debug::kEarlyLines) g_log.early.pop_front();
    }
  }
  if (g_capture == nullptr) {
    if (level >= g_stderrLevel) std::fprintf(stderr, "%s\n", Printable(level, text).c_str());
    return;
  }
  for (LogCapture* c = g_capture; c != nullptr; c = c->outer_) c->lines_.push_back({level, std::string(text)});
}

namespace Debug {
bool OpenLogFile(const std::string& path, size_t maxBytes, std::string* why) {
  // The old file is closed even when the new one then fails to open.
  CloseLogFile();
  std::FILE* f = std::fopen(path.c_str(), "ae");
  if (f == nullptr) {
    if (why) *why = std::strerror(errno);
    return false;
  }
  std::setvbuf(f, nullptr, _IOLBF, 0);  // each line reaches the file as it is logged
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  g_log.file = f;
  g_log.path = path;
  // At least 1, because WriteToFile subtracts one from it for the newline.
  g_log.maxBytes = std::max<size_t>(maxBytes, 1);
  // Appending counts from the size already on disk, so the bound covers earlier runs too.
  g_log.bytes = size > 0 ? static_cast<size_t>(size) : 0;
  if (!g_log.everOpened) {
    g_log.everOpened = true;
    for (const std::string& line : g_log.early) WriteToFile(line);
    g_log.early.clear();
  }
  return true;
}

void CloseLogFile() {
  if (g_log.file != nullptr) std::fclose(g_log.file);
  g_log.file = nullptr;
}

void Log(std::string_view text) { LogDispatch(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogDispatch(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogDispatch(LogLevel::Error, text); }
void SetStderrLevel(LogLevel minimum) { g_stderrLevel = minimum; }

std::string Quote(std::string_view value, size_t limit) {
  std::string out = "\"";
  size_t n = std::min(limit, value.size());
  // Only a real cut moves back: for "abcé", which is 5 bytes, and a limit of 4, n drops to 3 and
  // the result is "abc..." (5 bytes).
  while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80)
    --n;  // whole UTF-8 characters
  const std::string_view shown = value.substr(0, n);
  for (const char ch : shown) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // as unsigned they are kept unchanged.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (shown.size() < value.size()) return out + "...\" (" + std::to_string(value.size()) + " bytes)";
  return out + "\"";
}
}  // namespace Debug

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
// Captures must end in the reverse order of their making, or g_capture is left pointing to the
// wrong one.
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}
int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level;
  return n;
}
