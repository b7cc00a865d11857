#!/usr/bin/env bash
# Installs what is needed, builds the game (Release) and starts it.
# Without a display it plays headless. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF -DZW_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target zabberwick -j"$(nproc)" >/dev/null
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -f assets/scripts/demo.txt ]; then
  # No display: play the demo game headless and keep its last picture.
  mkdir -p out
  exec ./build/release/zabberwick --headless --script assets/scripts/demo.txt
fi
exec ./build/release/zabberwick "$@"
