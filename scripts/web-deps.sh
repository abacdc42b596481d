#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, SDL2_ttf, SQLite) with
# Debian's emscripten, from Debian's own source packages, into a cache folder:
#   $MAZE_WEB_CACHE (default build/web-cache)/
#     src/     the downloaded source packages
#     prefix/  include/ and lib/ of the built libraries (what the game build uses)
# Run by scripts/web.sh. A finished prefix is reused as it is; delete the cache folder
# to build it again. SDL2 is built for speed (it draws every frame); FreeType, SDL2_ttf
# and SQLite, which draw texts and write the store now and then, at -Oz for a smaller
# page. Needs root (or sudo) only for apt-get on the first run.
set -euo pipefail
cd "$(dirname "$0")/.."
CACHE="$(realpath -m "${MAZE_WEB_CACHE:-build/web-cache}")"
PREFIX="$CACHE/prefix"
STAMP="$PREFIX/.complete-2"
[ -f "$STAMP" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# Debian's source packages: a deb-src entry of our own when none names bookworm main.
mkdir -p "$CACHE/src"
need_src=0
for p in libsdl2 freetype libsdl2-ttf sqlite3; do
  ls "$CACHE/src/${p}_"*.dsc >/dev/null 2>&1 || need_src=1
done
if [ "$need_src" -eq 1 ]; then
  if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web-deps: adding a deb-src entry for bookworm main"
    $SUDO tee /etc/apt/sources.list.d/mazegame-web-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $SUDO apt-get update -qq
  fi
  (cd "$CACHE/src" && apt-get source --download-only -qq libsdl2 freetype libsdl2-ttf sqlite3)
fi

orig() { ls "$CACHE/src/${1}_"*.orig.tar.* | grep -v -- '-ft2\|-www\|\.asc$' | head -1; }
WORK="$CACHE/work"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK" "$PREFIX"
unpack() {  # unpack PACKAGE DIR: the upstream tree of a source package
  mkdir -p "$WORK/$2"
  tar -xf "$(orig "$1")" -C "$WORK/$2" --strip-components=1
}
jobs="${MAZE_WEB_JOBS:-$(nproc)}"
CFG=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX"
     -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS=-O2 -Wno-dev)

echo "web-deps: SDL2"
unpack libsdl2 sdl2
emcmake cmake -S "$WORK/sdl2" -B "$WORK/sdl2/b" "${CFG[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >/dev/null
cmake --build "$WORK/sdl2/b" -j "$jobs" >/dev/null
cmake --install "$WORK/sdl2/b" >/dev/null

echo "web-deps: FreeType"
unpack freetype freetype
# Only what draws the page's fonts (TrueType outlines with their hints, grey and mono
# rasters): the other font drivers are never registered, so the link leaves them out.
cat >"$WORK/freetype/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
emcmake cmake -S "$WORK/freetype" -B "$WORK/freetype/b" "${CFG[@]}" -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
cmake --build "$WORK/freetype/b" -j "$jobs" >/dev/null
cmake --install "$WORK/freetype/b" >/dev/null

echo "web-deps: SDL2_ttf"
unpack libsdl2-ttf sdl2-ttf
emcmake cmake -S "$WORK/sdl2-ttf" -B "$WORK/sdl2-ttf/b" "${CFG[@]}" -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" \
  -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -Dfreetype_DIR="$PREFIX/lib/cmake/freetype" >/dev/null
cmake --build "$WORK/sdl2-ttf/b" -j "$jobs" >/dev/null
cmake --install "$WORK/sdl2-ttf/b" >/dev/null

echo "web-deps: SQLite"
unpack sqlite3 sqlite
# The amalgamation is made by the host's tools; only sqlite3.c goes through emcc.
(cd "$WORK/sqlite" && ./configure -q >/dev/null && make -s sqlite3.c >/dev/null)
emcc -Oz -c "$WORK/sqlite/sqlite3.c" -o "$WORK/sqlite/sqlite3.o" \
  -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_USE_ALLOCA
emar rcs "$PREFIX/lib/libsqlite3.a" "$WORK/sqlite/sqlite3.o"
cp "$WORK/sqlite/sqlite3.h" "$PREFIX/include/"

rm -rf "$WORK"
touch "$STAMP"
echo "web-deps: built into $PREFIX"
