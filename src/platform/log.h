// Debug log of the game and its tools: plain, warning and error lines.
// Every line goes to the log file when one is open, and to the active captures; with
// no capture installed, also to stderr from the stderr level up. Tests install a
// LogCapture to read what a piece of code logged.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Debug {
void Log(std::string_view text);         // a plain debug line
void LogWarning(std::string_view text);  // a warning line
void LogError(std::string_view text);    // an error line
// Lines below this level are not printed to stderr (sinks still see everything).
void SetStderrLevel(LogLevel minimum);

// The log file: every line is appended to `path` with its time and level. When the file
// would grow past `maxBytes`, it is renamed to `path` + ".1" (replacing the older one)
// and a new one is begun, so the log never holds more than twice `maxBytes` on disk,
// however long the run. A line longer than kMaxLineBytes is cut (its length said). The
// lines logged before the first file was opened in this run (the last
// kEarlyLines of them) are written to it first. False, with `why`, when the file
// cannot be opened; logging goes on without it.
inline constexpr size_t kMaxLineBytes = 4096;
inline constexpr size_t kEarlyLines = 200;
bool OpenLogFile(const std::string& path, size_t maxBytes, std::string* why = nullptr);
void CloseLogFile();

// A value from outside (a flag, a file name, a key) as an error line may quote it: in
// double quotes, control characters and quotes escaped (so it stays on one line), and
// cut after `limit` bytes with the full length said: "abc..." (100000 bytes).
std::string Quote(std::string_view value, size_t limit = 60);
}  // namespace Debug

// Records every line logged while it lives; captures nest (the inner one and the
// outer one both see a line). Not thread-safe: the game logs from its one thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // True when some line of this level contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level) const;
  bool Contains(std::string_view fragment) const;  // any level
  int Count(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  friend void LogDispatch(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
  LogCapture* outer_;
};
