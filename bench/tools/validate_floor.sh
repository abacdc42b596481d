#!/usr/bin/env bash
# `maze-tools validate` over a folder of maps, as a whole process, beside plain_bfs (a
# program of its own that only reads the same files and finds each map's fewest swipes
# with a plain breadth-first search). The two run in turn, ROUNDS rounds; prints each
# one's median CPU time (user + system, from the kernel's accounting of each process)
# and wall time, with the spread (lowest to highest), and the ratio of the medians.
#   bash bench/tools/validate_floor.sh [DIR] [maze-tools] [plain_bfs]
# COUNT=N checks only the first N maps of DIR (in name order, copied to a scratch
# folder), for the cost against the count of maps.
set -euo pipefail
DIR=${1:-data/MazeData}
TOOLS=${2:-build/bench/bin/maze-tools}
PLAIN=${3:-build/bench/bin/plain_bfs}
ROUNDS=${ROUNDS:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "${COUNT:-}" ]; then
  mkdir -p "$work/maps"
  find "$DIR" -maxdepth 1 -name '*.txt' -printf '%f\n' | sort -V | awk -v n="$COUNT" 'NR <= n' |
    while read -r f; do cp "$DIR/$f" "$work/maps/"; done
  DIR=$work/maps
fi
python3 - "$ROUNDS" "$TOOLS" "$PLAIN" "$DIR" <<'PY'
import resource, statistics, subprocess, sys, time
rounds, tools, plain, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
cmds = [[plain, folder], [tools, "validate", folder]]
cpu = [[] for _ in cmds]
wall = [[] for _ in cmds]
for _ in range(rounds):
    for k, c in enumerate(cmds):
        r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
        t0 = time.perf_counter()
        subprocess.run(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        t1 = time.perf_counter()
        r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu[k].append((r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1e3)
        wall[k].append((t1 - t0) * 1e3)
for k, name in enumerate(["plain_bfs", "maze-tools validate"]):
    print(f"{name:20s} cpu {statistics.median(cpu[k]):7.1f} ms ({min(cpu[k]):.1f}-{max(cpu[k]):.1f})"
          f"   wall {statistics.median(wall[k]):7.1f} ms ({min(wall[k]):.1f}-{max(wall[k]):.1f})")
print(f"validate / plain_bfs: cpu {statistics.median(cpu[1]) / statistics.median(cpu[0]):.2f}x,"
      f" wall {statistics.median(wall[1]) / statistics.median(wall[0]):.2f}x")
PY
