#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, play and test.
# Fast and silent when everything is already there.
# Named sets add more: "web" adds what scripts/web.sh needs to build the game
# for the browser (emscripten, and tclsh to generate SQLite's single source).
#   ./scripts/install-deps.sh [web]
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git lld
  libsdl2-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3
  nlohmann-json3-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libepoxy-dev libstb-dev libglm-dev libqrencode-dev
  libfreetype-dev fonts-dejavu-core
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  postgresql libpq-dev
  chromium
  libgl1-mesa-dri libegl1 libegl-dev libgles-dev
  xvfb xauth
  python3
  clang libclang-rt-14-dev
)
for set_name in "$@"; do
  case "$set_name" in
    web) PACKAGES+=(emscripten tcl dpkg-dev xz-utils) ;;
    *) echo "install-deps: unknown set '$set_name' (known: web)" >&2; exit 2 ;;
  esac
done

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
    echo "install-deps: run this script as root once (for example: su -c ./scripts/install-deps.sh), then try again." >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
