#!/usr/bin/env bash
# Share of one core the game's window takes under Xvfb: the home screen at rest, a level
# in play with no input, then its pause panel (a still screen). SDL picks the renderer
# (under Xvfb with Mesa: OpenGL drawn in software); SDL_RENDER_DRIVER=software picks
# SDL's own software renderer. Needs xvfb and xdotool
# (scripts/install-deps.sh) and a built game.
#   bash bench/render/cpu_share.sh [path/to/mazegame] [level] [seconds]
set -euo pipefail
GAME=${1:-build/release/bin/mazegame}
LEVEL=${2:-1000}
SECONDS_EACH=${3:-10}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() {  # share of one core over SECONDS_EACH seconds, in per cent
  local t0 t1
  t0=$(ticks "$game")
  sleep "$SECONDS_EACH"
  t1=$(ticks "$game")
  awk -v d="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_EACH" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

start() {  # runs the game with the given flags; true when it is up
  "$GAME" --services off --data-dir "$work/data" "$@" >"$work/game.log" 2>&1 &
  game=$!
  sleep 3  # the start sequence: board, piece, goal, ready banner
  kill -0 "$game" 2>/dev/null
}
stop() { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; game=""; }

if start --scene HomeScene; then
  echo "home screen:       $(share) % of one core"
else
  echo "home screen:       (this build has none)"
fi
stop
start --level "$LEVEL"
echo "in play, no input: $(share) % of one core"
wid=$(xdotool search --sync --onlyvisible --name Maze | head -1)
xdotool mousemove --window "$wid" 48 45 click 1  # the pause button, top left
sleep 1
echo "pause panel:       $(share) % of one core"
# SHOT=file.png keeps a picture of the screen as it was measured.
if [ -n "${SHOT:-}" ]; then import -window root -crop 540x960+270+480 "$SHOT"; fi
grep -m1 "renderer" "$work/game.log" || true
