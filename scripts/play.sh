#!/usr/bin/env bash
# Installs what playing needs, builds the game and the score server
# (Release, in build/release) and starts the game. Without a display it
# plays the demo game headless. Extra arguments go to the game.
# One line per phase with its time; the tools' output is in build/release/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh
./scripts/install-deps.sh play
configure_release build/release
build_phase "build the game and the server" "$log" \
  cmake --build build/release --target zabberwick zabberwick-server -j"$(nproc)"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -f assets/scripts/demo.txt ]; then
  # No display: play the demo game headless and keep its last picture.
  echo "no display: playing the demo game headless (assets/scripts/demo.txt)"
  mkdir -p out
  exec ./build/release/zabberwick --headless --script assets/scripts/demo.txt
fi
exec ./build/release/zabberwick "$@"
