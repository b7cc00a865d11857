#!/usr/bin/env bash
# Installs the Debian 12 packages one use of the project needs:
#   ./scripts/install-deps.sh play     build and play the game
#   ./scripts/install-deps.sh server   build and run the score server
#   ./scripts/install-deps.sh test     everything: the tests, fuzzing, benchmarks, packaging
#   ./scripts/install-deps.sh web      the test set and what scripts/web.sh needs to
#                                      build the game for the browser
# (no argument: test). Fast and silent when everything is already there;
# otherwise one line per phase with its time, apt's own output in a log.
# Each set below lists one package a line.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh

# What configuring and compiling the project needs (the game and the server
# share one CMake project, so both sets need all of it).
BUILD=(
  build-essential
  cmake
  pkg-config
  git
  lld
  libsdl2-dev
  libsdl2-mixer-dev
  libsqlite3-dev
  nlohmann-json3-dev
  libspdlog-dev
  libcli11-dev
  libbullet-dev
  libepoxy-dev
  libstb-dev
  libglm-dev
  libqrencode-dev
  libfreetype-dev
  libpng-dev
  libturbojpeg0-dev
  libcurl4-openssl-dev
  libssl-dev
  libcpp-httplib-dev
  libboost-dev
  libpq-dev
)

# Playing: a software GL driver and the interface's font.
PLAY=(
  libgl1-mesa-dri
  libegl1
  fonts-dejavu-core
)

# The server: its avatar font; SQLite's shell to look into its store.
SERVER=(
  fonts-dejavu-core
  sqlite3
)

# The tests, the benchmarks, fuzzing and packaging.
TEST=(
  libegl-dev
  libgles-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  postgresql
  chromium
  xvfb
  xauth
  python3
  clang
  libclang-rt-14-dev
  haproxy
  lintian
  appstream
  desktop-file-utils
  debootstrap
)

# The browser build (scripts/web.sh): emscripten, tclsh to generate SQLite's
# single source, and what unpacks Debian's source packages.
WEB=(
  emscripten
  tcl
  dpkg-dev
  xz-utils
)

set_name="${1:-test}"
case "$set_name" in
  play) PACKAGES=("${BUILD[@]}" "${PLAY[@]}") ;;
  server) PACKAGES=("${BUILD[@]}" "${SERVER[@]}") ;;
  test) PACKAGES=("${BUILD[@]}" "${PLAY[@]}" "${SERVER[@]}" "${TEST[@]}") ;;
  web) PACKAGES=("${BUILD[@]}" "${PLAY[@]}" "${SERVER[@]}" "${TEST[@]}" "${WEB[@]}") ;;
  -h|--help)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  *)
    echo "install-deps: unknown set '$set_name' (play, server, test or web)" >&2
    exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps: installing them needs root or a user with sudo (sudo is not installed here)." >&2
    echo "install-deps: run this script as root once (for example: su -c './scripts/install-deps.sh $set_name'), then try again." >&2
    exit 1
  fi
  SUDO="sudo"
fi
mkdir -p build
log="$PWD/build/install-deps.log"
: >"$log"
echo "install-deps: ${#missing[@]} Debian packages for '$set_name' are missing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
phase "package lists" "$log" $SUDO apt-get update
phase "installing ${#missing[@]} packages" "$log" \
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
