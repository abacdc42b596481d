// The browser build served from the server's own origin (--page DIR), so the page finds the
// API beside it. Files are answered with validators (ETag, Last-Modified; 304 when the
// browser's copy is current); names that carry a hash of their content (index.3f9a01c2.js)
// may be kept a year, every other file is checked again at each use. A file's ".gz"
// sibling is sent to browsers that take gzip. Only regular files inside DIR are served;
// nothing under /v1 is a file, and /v1 answers are never cached.
#pragma once
#include <string>

namespace httplib {
class Server;
}

namespace server {
// Serves the files of `dir` at "/" (index.html for "/"); false when `dir` is not a folder.
bool ServePage(httplib::Server& http, const std::string& dir);
}  // namespace server
