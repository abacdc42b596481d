#!/usr/bin/env bash
# Builds maze-server and the browser page and serves both from one origin on 127.0.0.1
# (default port 8787; `--port N`), with the server's SQLite store in build/serve/.
# Does all set-up on a fresh Debian 12 (as root, or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
port=8787
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift ;;
    *) echo "serve.sh: unknown option $1 (known: --port N)" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target maze-server
page="$(bash scripts/web.sh --build-only | tail -1)"
mkdir -p build/serve
exec build/release/bin/maze-server --listen "127.0.0.1:$port" --db sqlite:build/serve/maze-server.db --page "$page"
