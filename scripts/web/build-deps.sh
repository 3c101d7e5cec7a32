#!/usr/bin/env bash
# Builds the libraries the game links, from their Debian sources (scripts/web/setup.sh fetches
# them), with emscripten into build/web-deps/prefix. Each library is built once and kept; a
# stamp names its version, so a changed version (scripts/web/versions.sh) is rebuilt.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deps="$here/build/web-deps"
prefix="$deps/prefix"
jobs="${WEB_JOBS:-4}"
# shellcheck source=versions.sh
. "$here/scripts/web/versions.sh"
. "$here/scripts/web/env.sh"
mkdir -p "$prefix" "$deps/work"

# The libraries build with CMake's Release flags. No CFLAGS of our own: they would reach every
# configure check too, and each check then links with the optimiser, which is most of the
# time SDL's configure step takes.
unset CFLAGS CXXFLAGS

source_dir() { find "$deps/src/$1" -mindepth 1 -maxdepth 1 -type d | head -n 1; }

cmake_lib() {
  local name="$1"
  shift
  local build="$deps/work/$name"
  rm -rf "$build"
  emcmake cmake -S "$(source_dir "$name")" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -n 30 "$build.log"; return 1; }
  { cmake --build "$build" -j "$jobs" && cmake --install "$build"; } >>"$build.log" 2>&1 ||
    { tail -n 30 "$build.log"; return 1; }
}

build_sqlite3() {
  # The amalgamation is generated with the host's compiler and tclsh, then compiled for the web.
  local build="$deps/work/sqlite3"
  rm -rf "$build"
  mkdir -p "$build"
  (
    cd "$build"
    CFLAGS="" "$(source_dir sqlite3)/configure" --disable-tcl >"$build.log" 2>&1
    make -j "$jobs" sqlite3.c >>"$build.log" 2>&1
    emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 \
      -c sqlite3.c -o sqlite3.o >>"$build.log" 2>&1
    emar rcs libsqlite3.a sqlite3.o
  ) || { tail -n 30 "$build.log"; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
  cp "$build/libsqlite3.a" "$prefix/lib/"
}

build_one() {
  case "$1" in
    freetype)
      cmake_lib freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2)
      cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
        -DSDL_THREADS=OFF ;;
    libsdl2-ttf)
      cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    libsdl2-image)
      cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_JPG=OFF \
        -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF ;;
    libsdl2-mixer)
      # Ogg Vorbis through the stb_vorbis decoder inside the source; the other formats are off.
      cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
        -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF ;;
    box2d)
      cmake_lib box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
        -DBOX2D_BUILD_DOCS=OFF ;;
    sqlite3) build_sqlite3 ;;
    nlohmann-json3)
      # Header-only: the Debian package's headers and its relocatable CMake files.
      mkdir -p "$prefix/include" "$prefix/share/cmake"
      cp -r /usr/include/nlohmann "$prefix/include/"
      cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/" ;;
    *) echo "web deps: no recipe for $1"; return 1 ;;
  esac
}

# A finished set is also kept outside the tree (a fresh clone, as CI makes, finds it there),
# keyed by the recipes and versions; ROPEWRAP_WEB_DEPS_CACHE=off builds from nothing.
cache_root="${ROPEWRAP_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ropewrap/web-deps}"
key="$(cat "$here/scripts/web/versions.sh" "$here/scripts/web/build-deps.sh" |
  sha256sum | cut -c1-16)-$(dpkg-query -W -f='${Version}' emscripten nlohmann-json3-dev | tr -d ' ')"
cached="$cache_root/$key"
if [ "$cache_root" != off ] && [ -f "$cached/.complete" ] && [ ! -f "$prefix/.complete-$key" ]; then
  echo "web deps: taking the libraries built before from $cached"
  rm -rf "$prefix"
  cp -a "$cached/prefix" "$prefix"
fi

# In link order of dependence: FreeType before SDL2_ttf, SDL2 before its add-ons.
for name in freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer box2d sqlite3 nlohmann-json3; do
  if [ "$name" = nlohmann-json3 ]; then
    version="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
  else
    version="${WEB_DEP_VERSIONS[$name]}"
  fi
  stamp="$prefix/.built-$name-$version"
  [ -f "$stamp" ] && continue
  rm -f "$prefix"/.built-"$name"-*
  echo "web deps: building $name $version"
  start=$SECONDS
  build_one "$name"
  touch "$stamp"
  echo "web deps: $name built in $((SECONDS - start)) s"
done
touch "$prefix/.complete-$key"
if [ "$cache_root" != off ] && [ ! -f "$cached/.complete" ]; then
  mkdir -p "$cached"
  rm -rf "$cached/prefix"
  cp -a "$prefix" "$cached/prefix" && touch "$cached/.complete" ||
    echo "web deps: could not keep a copy in $cached (nothing lost; the next clone builds again)"
fi
