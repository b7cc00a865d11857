#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly on WebGL2) into build/web/:
# index.html, zabberwick.js, zabberwick.wasm and zabberwick.data (the packed
# assets). Serve that folder over http(s) and open index.html.
#
# The libraries the game links (SDL2, SDL2_mixer, Bullet, FreeType, SQLite)
# are built from Debian's source packages with emscripten, once, into a cache
# folder outside the build tree keyed by the package versions and this
# script's recipes: ZW_WEB_CACHE, or ${XDG_CACHE_HOME:-~/.cache}/zabberwick-web.
# The header-only libraries (nlohmann-json, glm, spdlog with fmt, stb, CLI11)
# are used from the system's own headers.
#
# ZW_WEB_BUILD names the build folder (default build/web-build); the page
# goes to ZW_WEB_OUT (default build/web).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
./scripts/install-deps.sh web

JOBS="${ZW_WEB_JOBS:-$(nproc)}"
CACHE="${ZW_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zabberwick-web}"
BUILD="${ZW_WEB_BUILD:-$ROOT/build/web-build}"
OUT="${ZW_WEB_OUT:-$ROOT/build/web}"
mkdir -p "$CACHE" "$BUILD" "$OUT"
CACHE="$(cd "$CACHE" && pwd)"
BUILD="$(cd "$BUILD" && pwd)"
OUT="$(cd "$OUT" && pwd)"

# Debian's emscripten ships its system libraries prebuilt in a frozen cache,
# which every build here uses as it is.
EMCC_VERSION="$(emcc --version | head -1 | sed 's/.*) \([0-9.]*\).*/\1/')"
# emscripten's JavaScript tools need Debian's node modules (acorn), which a
# node from elsewhere does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# ---- Debian's sources, through a private source list and apt state folder
# (the machine's own apt configuration is left alone).
APTDIR="$CACHE/apt"
mkdir -p "$APTDIR/state/lists/partial" "$APTDIR/cache/archives/partial" "$CACHE/sources"
SUITE="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
echo "deb-src http://deb.debian.org/debian $SUITE main" >"$APTDIR/sources.list"
APT=(-o Dir::Etc::SourceList="$APTDIR/sources.list" -o Dir::Etc::SourceParts=/dev/null
     -o Dir::State="$APTDIR/state" -o Dir::Cache="$APTDIR/cache" -o Debug::NoDropPrivs=true
     -o APT::Sandbox::User=root)
apt_ready=0
source_version() {  # the source package's version apt knows of
  if [ $apt_ready = 0 ]; then
    # The source lists are fetched once; delete $APTDIR to fetch them anew.
    if ! ls "$APTDIR/state/lists" | grep -qi sources; then
      apt-get "${APT[@]}" update -qq
    fi
    apt_ready=1
  fi
  apt-cache "${APT[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -V | tail -1
}

# unpack <source package> <version>: prints the unpacked source folder
unpack() {
  local pkg="$1" ver="$2" dir="$CACHE/sources/$1-$2"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    if ! (cd "$dir" && apt-get "${APT[@]}" source -qq --download-only "$pkg=$ver" >/dev/null 2>&1); then
      echo "web: cannot download Debian's source of $pkg $ver (offline, or a newer version replaced it:" \
           "remove $APTDIR to read the source lists anew)" >&2
      exit 1
    fi
    local orig
    orig="$(ls "$dir"/*.orig.tar.* | grep -v -- '-[a-z0-9]*\.tar' | head -1 || true)"
    [ -n "$orig" ] || orig="$(ls "$dir"/*.orig.tar.* | grep -v '\.asc$' | head -1)"
    mkdir -p "$dir/src"
    tar xf "$orig" -C "$dir/src" --strip-components=1
    touch "$dir/.unpacked"
  fi
  echo "$dir/src"
}

recipe_hash() { sed -n "/^# recipe $1\$/,/^# end $1\$/p" "$ROOT/scripts/web.sh" | sha256sum | cut -c1-10; }

# build_lib <name> <source package>: runs the recipe function lib_<name> in
# the unpacked sources, installing into a prefix keyed by the version.
PREFIXES=()
build_lib() {
  local name="$1" pkg="$2" ver key prefix src
  ver="$(source_version "$pkg")"
  [ -n "$ver" ] || { echo "web: no Debian source package '$pkg'" >&2; exit 1; }
  key="$name-${ver//[^A-Za-z0-9.+-]/_}-em$EMCC_VERSION-$(recipe_hash "$name")"
  prefix="$CACHE/lib/$key"
  if [ ! -f "$prefix/.built" ]; then
    echo "web: building $name $ver with emscripten $EMCC_VERSION"
    src="$(unpack "$pkg" "$ver")"
    rm -rf "$prefix" "$CACHE/work/$name"
    mkdir -p "$prefix" "$CACHE/work/$name"
    (cd "$CACHE/work/$name" && "lib_$name" "$src" "$prefix") >"$CACHE/work/$name.log" 2>&1 || {
      echo "web: building $name failed; the last lines of $CACHE/work/$name.log:" >&2
      tail -30 "$CACHE/work/$name.log" >&2
      exit 1
    }
    touch "$prefix/.built"
  fi
  PREFIXES+=("$prefix")
}

# recipe sdl2
lib_sdl2() {
  emcmake cmake -S "$1" -B . -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake --build . -j"$JOBS" && cmake --install .
}
# end sdl2

# recipe mixer
# Only WAVE is needed: the game's sounds are made in code.
lib_mixer() {
  emcmake cmake -S "$1" -B . -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DCMAKE_PREFIX_PATH="$SDL2_PREFIX" -DSDL2_DIR="$SDL2_PREFIX/lib/cmake/SDL2" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
  cmake --build . -j"$JOBS" && cmake --install .
}
# end mixer

# recipe bullet
# Single precision, as Debian's default libbullet the desktop build links.
lib_bullet() {
  emcmake cmake -S "$1" -B . -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" \
    -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
  cmake --build . -j"$JOBS" --target BulletDynamics BulletCollision LinearMath
  # Only these three are installed: the headers as Debian lays them out.
  mkdir -p "$2/lib" "$2/include/bullet"
  cp src/BulletDynamics/libBulletDynamics.a src/BulletCollision/libBulletCollision.a \
     src/LinearMath/libLinearMath.a "$2/lib/"
  (cd "$1/src" && find . -name '*.h' -exec cp --parents {} "$2/include/bullet/" \;)
}
# end bullet

# recipe freetype
lib_freetype() {
  emcmake cmake -S "$1" -B . -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$2" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build . -j"$JOBS" && cmake --install .
}
# end freetype

# recipe sqlite
# The amalgamation is generated with the host's compiler and tclsh, then
# compiled alone: one thread, no extension loading.
lib_sqlite() {
  "$1/configure" --disable-tcl >/dev/null
  make -j"$JOBS" sqlite3.c
  mkdir -p "$2/include" "$2/lib"
  emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
  emar rcs "$2/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$2/include/"
}
# end sqlite

build_lib sdl2 libsdl2
SDL2_PREFIX="${PREFIXES[-1]}"
build_lib mixer libsdl2-mixer
build_lib bullet bullet
build_lib freetype freetype
build_lib sqlite sqlite3

# The header-only libraries: each of their folders linked into one include
# folder, so the system's C library headers stay out of the web build.
HEADERS="$BUILD/system-headers"
rm -rf "$HEADERS" && mkdir -p "$HEADERS"
for h in nlohmann glm spdlog fmt CLI stb; do ln -s "/usr/include/$h" "$HEADERS/$h"; done

PREFIX_PATH="$(IFS=';'; echo "${PREFIXES[*]}")"
emcmake cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF -DZW_BUILD_BENCH=OFF \
  -DCMAKE_PREFIX_PATH="$PREFIX_PATH" -DZW_WEB_HEADERS="$HEADERS" -DZW_WEB_OUT="$OUT" \
  -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER= >/dev/null
# The game, and the net module's own test page (build/web-tests).
cmake --build "$BUILD" -j"$JOBS" --target zabberwick zw_web_http_page
echo "web: the page is in $OUT (serve it, then open index.html)"
