#!/usr/bin/env bash
# Installs what the score server needs, builds it (Release, in build/release)
# and starts it with the given arguments, as the README shows:
#   ./scripts/server.sh --graph-url https://graph.example
#   ./scripts/server.sh accounts add alice --password-file alice.pw
# One line per phase with its time; the tools' output is in build/release/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh
./scripts/install-deps.sh server
configure_release build/release
build_phase "build the server" "$log" cmake --build build/release --target zabberwick-server -j"$(nproc)"
exec ./build/release/server/zabberwick-server "$@"
