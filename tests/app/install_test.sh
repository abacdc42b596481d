#!/bin/sh
# install_test.sh BUILD_DIR SCRATCH: installs the build under SCRATCH/prefix as a player
# would, checks what landed there, and runs the installed game with no resource flag or
# variable, from another folder: it must read the installed maps (a map removed from the
# install is missed, the others load).
set -u
build=$1
scratch=$2
prefix=$scratch/prefix
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
fail() { echo "install test: $*"; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install failed"; }
for f in bin/mazegame bin/maze-tools bin/maze-editor share/mazegame/MazeData/Maze_1.txt \
         share/mazegame/MazeData/Maze_1000.txt share/mazegame/MazeData/MazeTimeMode_30.txt \
         share/mazegame/GameTable.bytes share/applications/mazegame.desktop \
         share/icons/hicolor/256x256/apps/mazegame.png; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
desktop=$prefix/share/applications/mazegame.desktop
grep -qx "Exec=$prefix/bin/mazegame" "$desktop" || fail "the desktop entry does not start the installed game"
grep -qx "Name=Slide Maze" "$desktop" || fail "the desktop entry does not name the game Slide Maze"
grep -qx "Icon=$prefix/share/icons/hicolor/256x256/apps/mazegame.png" "$desktop" || fail "the desktop entry has no icon"
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$desktop" || fail "desktop entry invalid"; fi
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/mazegame.png" | od -An -c | tr -d ' ')" = "211PNG\r\n032\n" ] ||
  fail "the icon is not a PNG"
"$prefix/bin/maze-tools" validate "$prefix/share/mazegame/MazeData" >/dev/null || fail "the installed maps do not validate"

rm "$prefix/share/mazegame/MazeData/Maze_7.txt"
cd / || exit 1
run() { env -u MAZEGAME_RESOURCES "$prefix/bin/mazegame" --headless --frames 20 --ads off --data-dir "$scratch/data" --level "$1" 2>&1; }
out7=$(run 7) || fail "the installed game failed on level 7: $out7"
echo "$out7" | grep -q "MazeData/Maze_7" || fail "level 7 did not come from the installed maps: $out7"
out8=$(run 8) || fail "the installed game failed on level 8: $out8"
echo "$out8" | grep -q "MazeData/Maze_8" && fail "level 8 did not load from the installed maps: $out8"
echo "install test: installed under $prefix; the game reads share/mazegame"
rm -rf "$scratch"
