#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tools and its tests build with.
# `--web` adds what the browser build needs (scripts/web.sh), `--web-test` also what
# its browser test runs with (scripts/web-test.sh).
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev
  libsdl2-ttf-2.0-0  # the game loads it by name when it first draws text
  libflatbuffers-dev flatbuffers-compiler
  nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk fonts-dejavu-core
  xvfb xauth locales
  hyperfine xdotool
  # maze-server: HTTP, JSON, password hashing, names, and its two stores (the tests start a
  # throwaway PostgreSQL 15 cluster of their own and make a TLS certificate with openssl)
  libcpp-httplib-dev libsodium-dev libicu-dev libpq-dev postgresql-15 openssl
  libssl-dev  # the game speaks https to a services server through OpenSSL
)
case "${1:-}" in
  --web | --web-test) PKGS+=(emscripten node-acorn tcl python3 python3-fonttools) ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${1:-}" = "--web-test" ]; then
  # Any npm will do (a node.js from elsewhere brings its own, and Debian's would clash).
  for p in chromium npm; do
    command -v "$p" >/dev/null || missing+=("$p")
  done
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# The map number tests write and read under a decimal-comma locale too.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 >/dev/null 2>&1 || echo "note: could not make the de_DE.UTF-8 locale"
fi
