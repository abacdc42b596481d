/*
 * Splits a services address into scheme, host, port and path prefix, and lower-cases ASCII text.
 * ParseUrl cuts off the scheme first, then the path, then the port, so a colon in the path is
 * never taken for a port. After the https scheme, [::1]:8443/api/ gives host ::1, port 8443 and
 * prefix /api.
 */
#include "platform/net/http_client.h"

#include <charconv>
#include <string_view>

namespace Net {

std::string LowerAscii(std::string s) {
  // Only A to Z change, whatever the locale; the bytes of other UTF-8 characters pass through.
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::optional<Url> ParseUrl(const std::string& text, std::string* why) {
  auto fail = [&](const char* w) -> std::optional<Url> {
    if (why != nullptr) *why = w;
    return std::nullopt;
  };
  constexpr std::string_view kHttp = "http://", kHttps = "https://";
  Url u;
  std::string rest;
  if (text.compare(0, kHttps.size(), kHttps) == 0) {
    u.tls = true;
    u.port = 443;
    rest = text.substr(kHttps.size());
  } else if (text.compare(0, kHttp.size(), kHttp) == 0) {
    rest = text.substr(kHttp.size());
  } else {
    return fail("a services address starts with http:// or https://");
  }
  const size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    u.prefix = rest.substr(slash);
    while (!u.prefix.empty() && u.prefix.back() == '/') u.prefix.pop_back();
    rest = rest.substr(0, slash);
  }
  std::string portText;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) return fail("an IPv6 address is written [ADDRESS]");
    u.host = rest.substr(1, close - 1);
    if (close + 1 < rest.size()) {
      if (rest[close + 1] != ':') return fail("the port follows the address after ':'");
      portText = rest.substr(close + 2);
    }
  } else {
    const size_t colon = rest.rfind(':');
    // Without a colon, npos makes substr take the whole of rest.
    u.host = rest.substr(0, colon);
    if (colon != std::string::npos) portText = rest.substr(colon + 1);
  }
  if (u.host.empty()) return fail("the services address names no host");
  if (!portText.empty()) {
    auto [p, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), u.port);
    // from_chars stops at the first character that is no digit, so p must reach the end: 80a is
    // refused, and so are 0, -1 and 65536.
    if (ec != std::errc() || p != portText.data() + portText.size() || u.port < 1 || u.port > 65535)
      return fail("the port is a number 1 to 65535");
  }
  return u;
}

}  // namespace Net
