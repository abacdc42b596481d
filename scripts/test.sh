#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it, remakes the shipped content and compares it, gives every fuzz target a short run,
# then plays the browser build in headless Chromium. Does all set-up on a fresh Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
# Every shipped map and the stage table made again from their seeds and compared.
bash scripts/check-content.sh
# A short run of every fuzz target.
bash scripts/run-fuzz-smoke.sh
# The browser build, played in headless Chromium: level 1 to its clear, then a reload
# that must find the progress kept (its libraries are built once into a cache).
bash scripts/web-test.sh
