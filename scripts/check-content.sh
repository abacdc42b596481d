#!/usr/bin/env bash
# Makes every shipped map and the stage table again from their seeds, compares them
# byte for byte with data/, and validates the shipped maps. The test suite compares a
# sample; this checks the whole set (about half a minute of generation on one core,
# spread over all cores by maze-tools), with maze-tools built optimised in build/content.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/content
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=OFF -DMAZE_SDL=OFF \
  -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$build" --target maze-tools >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
# One process per core (maze-tools shares the maps out itself).
if ! "$build/bin/maze-tools" generate --out "$out/all" >"$out/generate.log" 2>&1; then
  cat "$out/generate.log" >&2
  echo "check-content: generation failed" >&2
  exit 1
fi
echo "check-content: generated $(ls "$out/all/MazeData" | wc -l) maps in $(( $(date +%s) - start )) s"
if ! diff -rq data/MazeData "$out/all/MazeData"; then
  echo "check-content: the shipped maps differ from a fresh run (maze-tools generate --out data)" >&2
  exit 1
fi
cmp data/GameTable.json "$out/all/GameTable.json"
"$build/bin/maze-tools" validate --strict data/MazeData | tail -1
echo "check-content: the shipped content equals a fresh run"
