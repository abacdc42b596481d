#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build-only), serves it on a free
# port of 127.0.0.1 and plays it in headless Chromium at a phone's size with touch: every
# tests/web/*_test.mjs in turn, each with a browser of its own (their shared helpers are
# tests/web/harness.mjs; puppeteer-core from the npm registry drives Debian's Chromium and
# downloads no browser; lighthouse from the npm registry audits the page).
# `bash scripts/web-test.sh NAME...` runs only tests/web/NAME_test.mjs.
# Run by scripts/test.sh. A test that needs a game-services server starts its own from
# MAZE_SERVER (default: the test preset's maze-server, built here when missing) with the
# page folder MAZE_WEB_PAGE.
set -euo pipefail
cd "$(dirname "$0")/.."
export MAZE_WEB_CACHE="$(realpath -m "${MAZE_WEB_CACHE:-build/web-cache}")"
page="$(bash scripts/web.sh --build-only | tail -1)"

bash scripts/install-deps.sh --web-test
export MAZE_WEB_PAGE="$(realpath "$page")"
if [ -z "${MAZE_SERVER:-}" ]; then
  MAZE_SERVER="$PWD/build/test/bin/maze-server"
  if [ ! -x "$MAZE_SERVER" ]; then
    [ -f build/test/build.ninja ] || cmake --preset test >/dev/null
    cmake --build --preset test --target maze-server -j "${MAZE_WEB_JOBS:-$(nproc)}" >/dev/null
  fi
fi
export MAZE_SERVER
NODE_DIR="$MAZE_WEB_CACHE/node"
# Lighthouse audits the page as a phone would load it (lighthouse_test.mjs); 12.2.3 runs
# on Debian's Node 18.
PUPPETEER=24.43.1
LIGHTHOUSE=12.2.3
has() {  # has PACKAGE VERSION: the node folder holds that version
  [ -f "$NODE_DIR/node_modules/$1/package.json" ] &&
    grep -q "\"version\": \"$2\"" "$NODE_DIR/node_modules/$1/package.json"
}
if ! has puppeteer-core "$PUPPETEER" || ! has lighthouse "$LIGHTHOUSE"; then
  mkdir -p "$NODE_DIR"
  (cd "$NODE_DIR" && npm install --no-audit --no-fund --silent -E "puppeteer-core@$PUPPETEER" "lighthouse@$LIGHTHOUSE")
fi
# The tests run beside their modules, in a folder of their own (a shared cache may serve
# other runs at the same time).
test_dir="$NODE_DIR/run.$$"
mkdir -p "$test_dir"
cp tests/web/*.mjs "$test_dir/"

log="$(mktemp)"
MAZE_WEB_QUIET=1 python3 scripts/web_serve.py "$page" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$log" "$test_dir"' EXIT
for _ in $(seq 50); do
  grep -q '^http' "$log" && break
  sleep 0.1
done
url="$(grep -m1 '^http' "$log")" || { echo "web test: the server did not start"; cat "$log"; exit 1; }
# Each test bounds its own wall time (MAZE_WEB_CEILING_MS); its waits count game frames.
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tests/web/*_test.mjs; do names+=("$(basename "$f" _test.mjs)"); done
fi
for name in "${names[@]}"; do
  [ -f "$test_dir/${name}_test.mjs" ] || { echo "web test: no tests/web/${name}_test.mjs"; exit 2; }
  echo "web test: $name"
  node "$test_dir/${name}_test.mjs" "$url" "$(command -v chromium)"
done
