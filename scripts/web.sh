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

jobs="${MAZE_WEB_JOBS:-$(nproc)}"
# The page's app icons are drawn by the desktop's maze-icon, and its maps packed by
# maze-map-pack, both built natively beside it.
TOOL_BUILD=build/web-tools
cmake -S . -B "$TOOL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=OFF >/dev/null
cmake --build "$TOOL_BUILD" --target maze-icon maze-map-pack -j "$jobs" >/dev/null
ICON_TOOL="$(realpath "$TOOL_BUILD/bin/maze-icon")"
PACK_TOOL="$(realpath "$TOOL_BUILD/bin/maze-map-pack")"

BUILD=build/web
# The game's own code at -O2: at -Os or -Oz the program is 75 KB smaller (gzip) but a
# frame costs 0.9 ms instead of 0.5 (the web test prints the frame cost). The libraries
# that draw texts and write the store are built at -Oz (scripts/web-deps.sh).
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-O2" -DMAZE_TESTS=OFF -DMAZE_WEB_PREFIX="$MAZE_WEB_CACHE/prefix" -DMAZE_ICON_TOOL="$ICON_TOOL" \
  -DMAZE_MAP_PACK_TOOL="$PACK_TOOL" >/dev/null
# The page is laid out after each link (src/app/web/package_page.py); its line says what
# a first visit downloads.
log="$BUILD/build.log"
if ! cmake --build "$BUILD" --target mazegame -j "$jobs" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "web: the build failed (the whole log: $log)"
  exit 1
fi
grep -E '^page:|warning:' "$log" || true
PAGE="$(realpath "$BUILD/page")"
[ -f "$PAGE/index.html" ] || { echo "web: the page was not built"; exit 1; }

if [ "$build_only" -eq 1 ]; then
  echo "$PAGE"
  exit 0
fi
echo "web: serving $PAGE (Ctrl+C stops)"
exec python3 scripts/web_serve.py "$PAGE" "$port"
