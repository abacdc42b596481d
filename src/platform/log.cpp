#include "platform/log.h"

#include <algorithm>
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

std::string Quote(std::string_view value, size_t limit) {
  std::string out = "\"";
  size_t n = std::min(limit, value.size());
  while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 characters
  const std::string_view shown = value.substr(0, n);
  for (const char ch : shown) {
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
