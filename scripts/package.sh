#!/usr/bin/env bash
# Builds the Debian packages zabberwick and zabberwick-server (Release, in
# build/package) and checks them: lintian, the AppStream metainfo, the
# desktop entry and the service's sandboxing. The .deb files are left in
# build/package/; install them with
#   sudo apt-get install ./build/package/zabberwick_*.deb ./build/package/zabberwick-server_*.deb
# One line per phase with its time; the tools' output is in build/package/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh
./scripts/install-deps.sh play
./scripts/install-deps.sh server
dir=build/package
configure_release "$dir"
build_phase "build the game and the server" "$log" \
  cmake --build "$dir" --target zabberwick zabberwick-server -j"${ZW_JOBS:-$(nproc)}"
rm -f "$dir"/*.deb
phase "make the packages" "$log" bash -c "cd '$dir' && cpack -G DEB"
for deb in "$dir"/*.deb; do echo "  $deb"; done

# The checks, where their tools are installed (install-deps.sh test adds them).
if command -v lintian >/dev/null 2>&1; then
  phase "lintian (no error allowed)" "$log" lintian --fail-on error "$dir"/*.deb
fi
if command -v appstreamcli >/dev/null 2>&1; then
  phase "appstreamcli validate" "$log" appstreamcli validate --no-net packaging/io.zabberwick.Zabberwick.metainfo.xml
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  phase "desktop-file-validate" "$log" desktop-file-validate packaging/zabberwick.desktop
fi
if command -v systemd-analyze >/dev/null 2>&1; then
  exposure=$(systemd-analyze security --offline=yes packaging/zabberwick-server.service 2>/dev/null |
             sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  echo "systemd-analyze security: the service's exposure is ${exposure:-unknown} (0 safest, 10 least)"
fi
