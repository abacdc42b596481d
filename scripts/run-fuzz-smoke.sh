#!/usr/bin/env bash
# A short run of every libFuzzer target: builds the fuzz folder with clang in
# build/fuzz, then runs each fuzz_* program for FUZZ_SECONDS (20 by default) over its
# seed corpus, several at once. Exits non-zero when a target crashes, leaks, trips a
# sanitizer or fails to build.
#
# A target fuzz_<area>_<name> takes its seeds from fuzz/<area>/corpus_<name>/ (or
# fuzz/*/corpus_<area>_<name>/) and, when there is one, the dictionary
# fuzz/<area>/<name>.dict; new inputs it finds go to a scratch folder, so the
# checked-in corpora never change here.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-20}
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMAZE_FUZZ=ON -DMAZE_TESTS=OFF -DMAZE_SDL=OFF >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ -z "$targets" ]; then
  echo "fuzz smoke: no fuzz targets"
  exit 0
fi
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

# Undefined behaviour stops a run like a crash does.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

dict_of() {
  local t=${1#fuzz_} area rest
  area=${t%%_*}
  rest=${t#*_}
  if [ -f "fuzz/$area/$rest.dict" ]; then echo "-dict=$root/fuzz/$area/$rest.dict"; fi
}

corpus_of() {
  local t=${1#fuzz_} area rest d
  area=${t%%_*}
  rest=${t#*_}
  for d in "fuzz/$area/corpus_$rest" fuzz/*/"corpus_$t"; do
    if [ -d "$d" ]; then
      echo "$root/$d"
      return
    fi
  done
}

jobs=$(nproc 2>/dev/null || echo 2)
pids=()
names=()
for t in $targets; do
  mkdir -p "$scratch/$t/new"
  seeds=$(corpus_of "$t")
  dict=$(dict_of "$t")
  (
    cd "$scratch/$t"
    # shellcheck disable=SC2086
    "$root/$build/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      $dict new $seeds >log 2>&1
  ) &
  pids+=($!)
  names+=("$t")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done

failed=0
for i in "${!pids[@]}"; do
  t=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$t/log")
    cov=$(grep -o 'cov: [0-9]*' "$scratch/$t/log" | tail -1)
    echo "fuzz smoke: $t ok (${runs:-?} runs, ${cov:-cov: ?})"
  else
    failed=1
    echo "fuzz smoke: $t FAILED"
    tail -n 60 "$scratch/$t/log"
  fi
done
exit $failed
