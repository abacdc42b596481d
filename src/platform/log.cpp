#include "platform/log.h"

#include <cstdio>

namespace {
LogCapture* g_capture = nullptr;  // innermost capture
LogLevel g_stderrLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}
}  // namespace

void LogDispatch(LogLevel level, std::string_view text) {
  if (g_capture == nullptr) {
    if (level >= g_stderrLevel)
      std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    return;
  }
  for (LogCapture* c = g_capture; c != nullptr; c = c->outer_) c->lines_.push_back({level, std::string(text)});
}

namespace Debug {
void Log(std::string_view text) { LogDispatch(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogDispatch(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogDispatch(LogLevel::Error, text); }
void SetStderrLevel(LogLevel minimum) { g_stderrLevel = minimum; }
}  // namespace Debug

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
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
