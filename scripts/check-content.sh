#!/usr/bin/env bash
# Makes every shipped map and the stage table again from their seeds, compares them
# byte for byte with data/, and validates the shipped maps. The test suite compares a
# sample; this checks the whole set (about half a minute of generation on one core,
# spread over all cores here), with maze-tools built optimised in build/content.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/content
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMAZE_TESTS=OFF -DMAZE_SDL=OFF \
  -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build "$build" --target maze-tools >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
jobs=$(nproc)
start=$(date +%s)
pids=()
for ((k = 0; k < jobs; k++)); do
  "$build/bin/maze-tools" generate --out "$out/part$k" --part "$k/$jobs" >"$out/part$k.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((k = 0; k < jobs; k++)); do
  if ! wait "${pids[$k]}"; then
    cat "$out/part$k.log" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] || { echo "check-content: generation failed" >&2; exit 1; }
mkdir -p "$out/all/MazeData"
for ((k = 0; k < jobs; k++)); do
  cp "$out/part$k/MazeData/"*.txt "$out/all/MazeData/"
done
cp "$out/part0/GameTable.json" "$out/all/GameTable.json"
echo "check-content: generated $(ls "$out/all/MazeData" | wc -l) maps in $(( $(date +%s) - start )) s"
if ! diff -rq data/MazeData "$out/all/MazeData"; then
  echo "check-content: the shipped maps differ from a fresh run (maze-tools generate --out data)" >&2
  exit 1
fi
cmp data/GameTable.json "$out/all/GameTable.json"
"$build/bin/maze-tools" validate --strict data/MazeData | tail -1
echo "check-content: the shipped content equals a fresh run"
