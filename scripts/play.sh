#!/usr/bin/env bash
# Builds the game (optimised) and starts it in a window. Extra arguments go to the
# game, e.g. `bash scripts/play.sh --data-dir /tmp/profile2`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec ./build/release/bin/mazegame "$@"
