/*
 * Registers one catch-all GET handler that turns a request path into a file under a root folder
 * and answers with its bytes and caching headers. A path passes through Resolve, which settles its
 * real location, then TypeOf, which also decides whether a ready gzip copy is looked for. The tag
 * is worked out before the body is read, so a 304 costs no file read. The HTTP library tries
 * routes in the order they were added, so more specific GET routes must be registered before
 * ServePage is called.
 */
#include "server/static_files.h"

#include <httplib.h>
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string_view>

#include "sdk/services_api.h"

namespace server {
namespace {

// 64 MiB (67108864 bytes). Read loads a file whole into memory, so this bounds what one answer can
// take.
constexpr off_t kMaxFileBytes = 64 << 20;

// Goes by the text after the last dot, case-sensitively: "a.tar.gz" is judged by "gz" and falls to
// the generic type, as does a name with no dot.
std::string TypeOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "html") return "text/html; charset=utf-8";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "wasm") return "application/wasm";
  if (ext == "json") return "application/json";
  if (ext == "webmanifest") return "application/manifest+json";
  if (ext == "png") return "image/png";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "css") return "text/css";
  return "application/octet-stream";
}

// A name with a hash of its content: a part of 8 or more hexadecimal digits between dots.
bool ContentHashed(std::string_view name) {
  // For "index.3f9a01c2.js" the part between the dots has 8 hexadecimal digits, so the answer is
  // true; for "app.min.js" the part "min" fails and no further closing dot is found.
  size_t start = name.find('.');
  while (start != std::string_view::npos) {
    const size_t end = name.find('.', start + 1);
    if (end == std::string_view::npos) return false;
    const std::string_view part = name.substr(start + 1, end - start - 1);
    bool hex = part.size() >= 8;
    for (char c : part) hex = hex && std::isxdigit(static_cast<unsigned char>(c));
    if (hex) return true;
    // The dot that closed this part opens the next one.
    start = end;
  }
  return false;
}

std::string HttpDate(time_t t) {
  char buf[64];
  tm g;
  gmtime_r(&t, &g);
  strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &g);
  return buf;
}

// The HTTP library compresses these types itself for a browser that takes it; for the
// others (the wasm, the data) the ready ".gz" copy is sent.
bool CompressedByTheLibrary(const std::string& type) {
  return type.rfind("text/", 0) == 0 || type == "application/json" || type == "application/manifest+json" ||
         type == "image/svg+xml";
}

// The real path of `rel` under `root` when it is a regular file inside it.
bool Resolve(const std::string& root, const std::string& rel, std::string& out, struct stat& st) {
  // A NUL would end the C string early, so the name looked up would differ from the one asked for.
  if (rel.find('\0') != std::string::npos || rel.find('\\') != std::string::npos) return false;
  char real[PATH_MAX];
  const std::string joined = root + "/" + rel;
  // Resolves ".." and symbolic links, so the prefix test below sees the true location. It also
  // fails for a path that does not exist.
  if (realpath(joined.c_str(), real) == nullptr) return false;
  out = real;
  // The slash belongs to the comparison: with root "/srv/page", a file in "/srv/page2" must not
  // match.
  if (out.compare(0, root.size() + 1, root + "/") != 0) return false;  // outside the folder
  return stat(real, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileBytes;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool ServePage(httplib::Server& http, const std::string& dir) {
  char real[PATH_MAX];
  struct stat st;
  // The root has to be a real path too, since Resolve compares it with the output of realpath.
  if (realpath(dir.c_str(), real) == nullptr || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const std::string root = real;
  const std::string api(ServicesApi::kPrefix);
  // Both strings are captured by value because the handler outlives this call.
  http.Get(R"(/(.*))", [root, api](const httplib::Request& req, httplib::Response& res) {
    if (req.path == api || req.path.rfind(api + "/", 0) == 0) {
      res.status = 404;
      res.set_content("{\"error\":\"no such call\"}", "application/json");
      return;
    }
    std::string rel = req.matches[1];
    if (rel.empty() || rel.back() == '/') rel += "index.html";
    std::string path;
    struct stat st;
    if (!Resolve(root, rel, path, st)) {
      res.status = 404;
      res.set_content("not found\n", "text/plain");
      return;
    }
    // The gzip copy for a browser that takes it.
    const std::string type = TypeOf(path);
    std::string send = path;
    struct stat gz;
    const bool gzip = !CompressedByTheLibrary(type) &&
                      req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos &&
                      stat((path + ".gz").c_str(), &gz) == 0 && S_ISREG(gz.st_mode) && gz.st_size <= kMaxFileBytes;
    if (gzip) send += ".gz";
    const struct stat& sent = gzip ? gz : st;
    // The tag describes the copy being sent: 1200 bytes changed at second 1700000000 give
    // "1200-1700000000.0", with "-gz" added for the gzip copy.
    const std::string tag = "\"" + std::to_string(sent.st_size) + "-" + std::to_string(sent.st_mtim.tv_sec) + "." +
                            std::to_string(sent.st_mtim.tv_nsec) + (gzip ? "-gz" : "") + "\"";
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole of `rel` is the
    // name.
    const std::string name = rel.substr(rel.rfind('/') + 1);
    res.set_header("ETag", tag);
    res.set_header("Last-Modified", HttpDate(st.st_mtim.tv_sec));
    res.set_header("Vary", "Accept-Encoding");
    res.set_header("Cache-Control", ContentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache");
    if (req.get_header_value("If-None-Match") == tag) {
      res.status = 304;
      return;
    }
    if (gzip) res.set_header("Content-Encoding", "gzip");
    res.status = 200;
    res.set_content(Read(send), type);
  });
  return true;
}

}  // namespace server
