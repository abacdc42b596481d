#!/usr/bin/env python3
"""Serves the browser build's page folder on 127.0.0.1 as a plain static server does:
every file as it is (no compression; the page fetches the gzip copies the build makes
and unpacks them itself), with validators (ETag, Last-Modified; 304 when the browser's
copy is current). Names that carry a hash of their content (index.3f9a01c2d4e5.wasm)
may be kept a year; every other file is checked again at each use. Usage:
web_serve.py FOLDER [PORT] (PORT 0: any free port). Prints the page address once it
listens."""
import email.utils
import functools
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{8,}\.")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".bytes": "application/octet-stream", ".ttf": "font/ttf",
                      ".gz": "application/gzip", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        st = os.stat(path)
        tag = f'"{st.st_size:x}-{st.st_mtime_ns:x}"'
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        match = self.headers.get("If-None-Match")
        since = self.headers.get("If-Modified-Since")
        fresh = tag in [t.strip() for t in match.split(",")] if match else False
        if not match and since:
            try:
                fresh = int(st.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                fresh = False
        self.send_response(304 if fresh else 200)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable"
                         if HASHED.search(os.path.basename(path)) else "no-cache")
        if fresh:
            self.end_headers()
            return None
        f = open(path, "rb")
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(st.st_size))
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get("MAZE_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = functools.partial(Handler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
