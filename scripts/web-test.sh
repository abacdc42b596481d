#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build-only), serves it on a free
# port of 127.0.0.1 and plays it in headless Chromium at a phone's size with touch
# (tests/web/page_test.mjs, driven by puppeteer-core from the npm registry, which uses
# Debian's Chromium and downloads no browser). Run by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export MAZE_WEB_CACHE="$(realpath -m "${MAZE_WEB_CACHE:-build/web-cache}")"
page="$(bash scripts/web.sh --build-only | tail -1)"

bash scripts/install-deps.sh --web-test
NODE_DIR="$MAZE_WEB_CACHE/node"
PUPPETEER=24.43.1
if [ ! -f "$NODE_DIR/node_modules/puppeteer-core/package.json" ] ||
   ! grep -q "\"version\": \"$PUPPETEER\"" "$NODE_DIR/node_modules/puppeteer-core/package.json"; then
  mkdir -p "$NODE_DIR"
  (cd "$NODE_DIR" && npm install --no-audit --no-fund --silent "puppeteer-core@$PUPPETEER")
fi
# The test runs beside its modules, under a name of its own (a shared cache may serve
# other runs at the same time).
test_js="$NODE_DIR/page_test.$$.mjs"
cp tests/web/page_test.mjs "$test_js"

log="$(mktemp)"
MAZE_WEB_QUIET=1 python3 scripts/web_serve.py "$page" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log" "$test_js"' EXIT
for _ in $(seq 50); do
  grep -q '^http' "$log" && break
  sleep 0.1
done
url="$(grep -m1 '^http' "$log")" || { echo "web test: the server did not start"; cat "$log"; exit 1; }
# The test bounds its own wall time (MAZE_WEB_CEILING_MS); its waits count game frames.
node "$test_js" "$url" "$(command -v chromium)"
