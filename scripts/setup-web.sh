#!/usr/bin/env bash
# Installs and fetches what the web page and its browser tests need, all from Debian and npm, so that the
# build itself downloads nothing: the Emscripten compiler, Chromium for the tests, the sources of Dear ImGui
# and SQLite (Debian's source packages; SQLite's single-file amalgamation is made from them here), a
# writable copy of Emscripten's library cache, and the browser tests' npm packages. Does nothing twice.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(emscripten chromium tcl make xz-utils python3 fonts-dejavu-core)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

sources=build/web-src
mkdir -p "$sources"

# Source packages need deb-src lines; where the system has none, the binary lines' own archives serve.
have_deb_src() {
  grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
fetch_source() { # package: downloads its source package into $sources/<package>-download
  local package=$1 dir="$sources/$1-download"
  if ! have_deb_src; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $sudo tee /etc/apt/sources.list.d/splitrail-deb-src.sources >/dev/null
    else
      grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        $sudo tee /etc/apt/sources.list.d/splitrail-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
  fi
  rm -rf "$dir" && mkdir -p "$dir"
  (cd "$dir" && apt-get source --download-only -qq "$package" >/dev/null 2>&1) || {
    $sudo apt-get update -qq
    (cd "$dir" && apt-get source --download-only -qq "$package")
  }
}
# The upstream tree of a fetched source package, unpacked as $sources/<name>.
unpack_source() { # package name
  local package=$1 name=$2 dir="$sources/$1-download"
  local archive
  archive=$(ls "$dir"/*.orig.tar.* | grep -v -- '-www\.' | head -n 1)
  rm -rf "$sources/$name" "$sources/$name.unpack" && mkdir -p "$sources/$name.unpack"
  tar -xf "$archive" -C "$sources/$name.unpack"
  mv "$sources/$name.unpack"/* "$sources/$name"
  rmdir "$sources/$name.unpack"
  rm -rf "$dir"
}

# Dear ImGui, the same release as libimgui-dev: its core and OpenGL 3 back end build for WebGL 2 as they are.
if [ ! -f "$sources/imgui/imgui.cpp" ]; then
  fetch_source imgui
  unpack_source imgui imgui
fi

# SQLite, the same code as libsqlite3-dev: Emscripten compiles the one-file amalgamation, which the
# source tree makes with its own tools (a native compiler and tclsh).
if [ ! -f "$sources/sqlite/sqlite3.c" ]; then
  fetch_source sqlite3
  unpack_source sqlite3 sqlite-tree
  mkdir -p "$sources/sqlite-tree/amalgamation"
  (cd "$sources/sqlite-tree/amalgamation" && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
  mkdir -p "$sources/sqlite"
  cp "$sources/sqlite-tree/amalgamation/sqlite3.c" "$sources/sqlite-tree/amalgamation/sqlite3.h" "$sources/sqlite/"
  rm -rf "$sources/sqlite-tree"
fi

# Debian's Emscripten ships its system libraries prebuilt in a read-only cache that the compiler also locks
# and writes to; a tree of links to it under build/ serves as the cache (EM_CACHE in the web preset).
cache=build/emcache
if [ ! -f "$cache/sysroot_install.stamp" ]; then
  rm -rf "$cache"
  mkdir -p build
  cp -rs /usr/share/emscripten/cache "$cache"
  rm -f "$cache/cache.lock"
fi

# The browser tests drive Debian's Chromium through playwright-core (no browser download), a release whose
# engines take Debian 12's own Node (18); installed again when the lock file names another.
if ! (cd tests/web && npm ls --depth=0 >/dev/null 2>&1); then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
