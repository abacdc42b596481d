#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# it, then gives every fuzz target a short run. Does all set-up on a fresh Debian 12.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"
if [ -x scripts/run-fuzz-smoke.sh ] || [ -f scripts/run-fuzz-smoke.sh ]; then
  bash scripts/run-fuzz-smoke.sh
fi
