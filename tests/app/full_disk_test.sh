#!/bin/sh
# full_disk_test.sh MAZEGAME SCRATCH: the game started on a disk with no room left, as a
# player meets it: a new profile and one with progress both play on (to the last frame)
# with one line saying progress cannot be saved, and the progress on the disk survives.
# The disk is a small tmpfs in a private mount namespace (no root needed where user
# namespaces are allowed); where there is none the test is skipped (status 77).
set -u
if [ "${1:-}" != inside ]; then
  if ! command -v unshare >/dev/null 2>&1 || ! unshare -rm true 2>/dev/null; then
    echo "full disk test: no private mount namespace here; skipped"
    exit 77
  fi
  exec unshare -rm sh "$0" inside "$@"
fi
shift
game=$1
scratch=$2
disk=$scratch/disk
fail() { echo "full disk test: $*"; exit 1; }
rm -rf "$scratch" && mkdir -p "$disk" "$scratch/cloud" || exit 1
mount -t tmpfs -o size=1m tmpfs "$disk" || fail "cannot mount a tmpfs"
fill() { dd if=/dev/zero of="$disk/fill" bs=4k 2>/dev/null; [ "$(df -P "$disk" | awk 'NR==2 {print $4}')" = 0 ] || fail "the disk did not fill"; }
run() { # run NAME ARGS...: the game headless on profile NAME; its stderr in $scratch/NAME.err
  name=$1
  shift
  "$game" --headless --ads off --services off --data-dir "$disk/$name" "$@" 2>"$scratch/$name.err"
}

# Progress made while there is room.
run old --level 1 --bot --frames 1500 || fail "the game failed with room on the disk: $(cat "$scratch/old.err")"
fill

# A new profile: no room for even an empty store. It plays all its frames from memory.
run new --level 1 --bot --frames 600 --screenshot "$scratch/new.png"
status=$?
[ -s "$scratch/new.png" ] || fail "a new profile on a full disk did not play to its last frame (status $status): $(cat "$scratch/new.err")"
grep -q "progress is kept in memory until it can be saved" "$scratch/new.err" || fail "no line said progress cannot be saved: $(cat "$scratch/new.err")"
# What it played could not be saved by the end: the status says so.
[ $status -eq 1 ] || fail "a run whose progress was lost exited with $status"

# The profile with progress: read as it lies on the disk, played on from memory.
run old --frames 300 --screenshot "$scratch/old-home.png" || fail "a profile on a full disk that wrote nothing failed: $(cat "$scratch/old.err")"
[ -s "$scratch/old-home.png" ] || fail "the home screen on a full disk did not play to its last frame"
grep -q "cannot be written" "$scratch/old.err" || fail "no line said progress cannot be saved: $(cat "$scratch/old.err")"
run old --level 2 --bot --frames 600 --screenshot "$scratch/old-level.png"
[ -s "$scratch/old-level.png" ] || fail "a level on a full disk did not play to its last frame: $(cat "$scratch/old.err")"

# Room again: the progress made with room is all there.
rm -f "$disk/fill"
run old --frames 60 || fail "the profile does not start again once there is room: $(cat "$scratch/old.err")"
saved=$("$game" --data-dir "$disk/old" --cloud-dir "$scratch/cloud" --player Ann --cloud save 2>&1) ||
  fail "the profile cannot be saved to the cloud: $saved"
case $saved in
  "Saved to the cloud as Ann: 0 classic"*) fail "the progress made with room is gone: $saved" ;;
  "Saved to the cloud as Ann: "*) ;;
  *) fail "unexpected cloud save line: $saved" ;;
esac
echo "full disk test: both profiles played on a full disk; $saved"
