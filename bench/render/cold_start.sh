#!/usr/bin/env bash
# A whole-process cold start of the game, headless to the end of its first frame, beside
# bare_start (a bare SDL program that makes a software renderer and presents once),
# timed with hyperfine. Prints the median wall time and the mean CPU time (user +
# system; hyperfine keeps only its mean) and each one's ratio to bare_start. The store is
# kept between runs and holds what a returning player's does; FRESH=1 starts every run on
# a fresh store instead.
#   bash bench/render/cold_start.sh [mazegame] [bare_start] [runs]
#
# On a shared, loaded machine hyperfine's runs of one program after the other's see
# different loads. ROUNDS=N instead runs the programs in turn, N rounds, and gives each
# one's median CPU time (user + system, from the kernel's accounting of each process)
# and median wall time. WINDOW=1 times window starts instead (`bare_start --window`
# beside `mazegame --frames 1`, which needs a display, e.g. Xvfb), and also the time to
# the first frame on screen (first_present.so, built beside bare_start, is preloaded
# and notes the first SDL_RenderPresent), which leaves out what a program does after
# its frame (the game saves, and waits for its sound device if that is still opening).
set -euo pipefail
GAME=${1:-build/release/bin/mazegame}
BARE=${2:-build/bench/bin/bare_start}
RUNS=${3:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAZEGAME_RESOURCES=${MAZEGAME_RESOURCES:-$PWD/data}
prepare="true"
[ -n "${FRESH:-}" ] && prepare="rm -rf $work/data"
# A returning player's store: the home scene has set up its keys (about 2,000).
"$GAME" --headless --frames 120 --data-dir "$work/data" >/dev/null 2>&1

if [ -n "${ROUNDS:-}" ]; then
  python3 - "$ROUNDS" "$BARE" "$GAME" "$work/data" "${WINDOW:-}" "${FRESH:-}" "$work" <<'PY'
import os, resource, shutil, statistics, subprocess, sys, time
rounds, bare, game, data, window, fresh, work = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7]
env = dict(os.environ)
shown = os.path.join(work, "first_present")
if window:
    shim = os.path.join(os.path.dirname(os.path.abspath(bare)), "first_present.so")
    if os.path.exists(shim):
        env.update(LD_PRELOAD=shim, FIRST_PRESENT_FILE=shown)
if window:
    cmds = [[bare, "--window"], [game, "--frames", "1", "--level", "1"], [game, "--frames", "1"]]
else:
    cmds = [[bare], [game, "--headless", "--frames", "1", "--level", "1"], [game, "--headless", "--frames", "1"]]
cpu = [[] for _ in cmds]
wall = [[] for _ in cmds]
first = [[] for _ in cmds]
for _ in range(rounds):
    for k, c in enumerate(cmds):
        if fresh:
            shutil.rmtree(data, ignore_errors=True)
        args = c if k == 0 else c + ["--data-dir", data]
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env=env)
        t1 = time.perf_counter()
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu[k].append((r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1e3)
        wall[k].append((t1 - t0) * 1e3)
        if "FIRST_PRESENT_FILE" in env and os.path.exists(shown):
            with open(shown) as f:
                first[k].append((float(f.read()) - t0) * 1e3)  # perf_counter is the monotonic clock
            os.remove(shown)
base_cpu, base_wall = statistics.median(cpu[0]), statistics.median(wall[0])
for k, c in enumerate(cmds):
    m, w = statistics.median(cpu[k]), statistics.median(wall[k])
    line = f"{' '.join(c):70s} wall {w:7.2f} ms ({w / base_wall:4.2f}x)  cpu {m:7.2f} ms ({m / base_cpu:4.2f}x)"
    if first[0] and len(first[k]) == rounds:
        f, base_first = statistics.median(first[k]), statistics.median(first[0])
        line += f"  first frame {f:7.2f} ms ({f / base_first:4.2f}x)"
    print(line)
PY
  exit 0
fi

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
