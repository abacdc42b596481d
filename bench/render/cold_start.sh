#!/usr/bin/env bash
# A whole-process cold start of the game, headless to the end of its first frame, beside
# bare_start (a bare SDL program that makes a software renderer and presents once),
# timed with hyperfine. Prints the median wall time and the mean CPU time (user +
# system; hyperfine keeps only its mean) and each one's ratio to bare_start. The store is kept between runs (a returning
# player); FRESH=1 starts every run on a fresh store instead.
#   bash bench/render/cold_start.sh [mazegame] [bare_start] [runs]
set -euo pipefail
GAME=${1:-build/release/bin/mazegame}
BARE=${2:-build/bench/bin/bare_start}
RUNS=${3:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAZEGAME_RESOURCES=${MAZEGAME_RESOURCES:-$PWD/data}
prepare="true"
[ -n "${FRESH:-}" ] && prepare="rm -rf $work/data"
"$GAME" --headless --frames 1 --level 1 --data-dir "$work/data" >/dev/null 2>&1
hyperfine -N --style none --warmup 10 --runs "$RUNS" --prepare "$prepare" --export-json "$work/times.json" \
  "$BARE" \
  "$GAME --headless --frames 1 --level 1 --data-dir $work/data" \
  "$GAME --headless --frames 1 --data-dir $work/data" >/dev/null
python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
def medians(r):
    return statistics.median(r["times"]) * 1e3, (r["user"] + r["system"]) * 1e3
base_wall, base_cpu = medians(results[0])
for r in results:
    wall, cpu = medians(r)
    name = r["command"].split(" --data-dir")[0]
    print(f"{name:70s} wall {wall:6.2f} ms ({wall / base_wall:4.2f}x)  cpu {cpu:6.2f} ms ({cpu / base_cpu:4.2f}x)")
PY
