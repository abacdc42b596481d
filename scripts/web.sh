#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly, with Debian's emscripten) and serves it
# on 127.0.0.1 (default port 8080; `--port N`). `--build-only` stops after the build;
# its last line is the folder that holds the page (index.html).
#
# The libraries the page links (SDL2, FreeType, SDL2_ttf, SQLite) are built once from
# Debian's source packages into $MAZE_WEB_CACHE (default build/web-cache) and reused.
# Does all set-up on a fresh Debian 12 (as root, or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1 (known: --build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh --web
# emscripten's optimiser finds Debian's acorn here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

export MAZE_WEB_CACHE="$(realpath -m "${MAZE_WEB_CACHE:-build/web-cache}")"
bash scripts/web-deps.sh

# The page's app icons are drawn by the desktop's maze-icon, built natively beside it.
ICON_BUILD=build/web-icon
cmake -S . -B "$ICON_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=OFF >/dev/null
cmake --build "$ICON_BUILD" --target maze-icon -j "$(nproc)" >/dev/null
ICON_TOOL="$(realpath "$ICON_BUILD/bin/maze-icon")"

BUILD=build/web
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DMAZE_TESTS=OFF -DMAZE_WEB_PREFIX="$MAZE_WEB_CACHE/prefix" -DMAZE_ICON_TOOL="$ICON_TOOL" >/dev/null
cmake --build "$BUILD" --target mazegame -j "$(nproc)"
PAGE="$(realpath "$BUILD/page")"

# What a first visit downloads, as the server sends it: gzip copies beside the files.
total=0
for f in index.html index.js index.wasm index.data; do
  gzip -9 -n -k -f "$PAGE/$f"
  total=$(( total + $(stat -c %s "$PAGE/$f.gz") ))
done
echo "web: a first visit downloads $total bytes (gzip; $(du -cb "$PAGE"/index.{html,js,wasm,data} | tail -1 | cut -f1) bytes unpacked)"

if [ "$build_only" -eq 1 ]; then
  echo "$PAGE"
  exit 0
fi
echo "web: serving $PAGE (Ctrl+C stops)"
exec python3 scripts/web_serve.py "$PAGE" "$port"
