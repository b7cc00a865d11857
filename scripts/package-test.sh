#!/usr/bin/env bash
# Installs the packages from build/package (./scripts/package.sh makes them)
# with apt-get into a fresh Debian 12 root and checks the installed game and
# server there (scripts/check-installed.py: the demo played headless, the
# server's --help, the service's ExecStart line answering a request).
#   sudo ./scripts/package-test.sh
# Needs root and debootstrap: the first run makes a minimal Debian 12 root
# from Debian's archive in build/pkgroot/base (a few minutes) and keeps it;
# every run installs into a fresh copy of it, removed afterwards. No
# containers: a chroot with /proc and /dev bound in.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh
if [ "$(id -u)" -ne 0 ]; then echo "package-test: needs root (chroot, debootstrap)" >&2; exit 2; fi
command -v debootstrap >/dev/null || { echo "package-test: needs debootstrap (install-deps.sh test)" >&2; exit 2; }
debs=(build/package/zabberwick_*.deb build/package/zabberwick-server_*.deb)
for d in "${debs[@]}"; do [ -f "$d" ] || { echo "package-test: no $d; run ./scripts/package.sh first" >&2; exit 2; }; done
mirror="${ZW_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
mkdir -p build/pkgroot
log="$PWD/build/pkgroot/setup.log"
: >"$log"
base=build/pkgroot/base
if [ ! -x "$base/usr/bin/apt-get" ]; then
  rm -rf "$base"
  phase "debootstrap a minimal Debian 12 root ($base)" "$log" debootstrap --variant=minbase bookworm "$base" "$mirror"
fi
fresh="$PWD/build/pkgroot/fresh"
cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$fresh/$m" 2>/dev/null && umount -l "$fresh/$m"; done
  rm -rf "$fresh"
}
cleanup
[ "${ZW_KEEP_ROOT:-0}" = 1 ] || trap cleanup EXIT
phase "a fresh copy of the root" "$log" cp -a "$base" "$fresh"
mount --bind /dev "$fresh/dev"
mount --bind /dev/pts "$fresh/dev/pts"
mount -t proc proc "$fresh/proc"
cp /etc/resolv.conf "$fresh/etc/resolv.conf" 2>/dev/null || true
cp "${debs[@]}" "$fresh/tmp/"
names=()
for d in "${debs[@]}"; do names+=("/tmp/$(basename "$d")"); done
phase "apt-get update (in the root)" "$log" chroot "$fresh" apt-get update
phase "apt-get install the two packages (in the root)" "$log" \
  chroot "$fresh" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${names[@]}"
echo "installed: $(chroot "$fresh" dpkg-query -W -f='${Package} ${Version}, ' zabberwick zabberwick-server)"
chroot "$fresh" getent passwd zabberwick-server >/dev/null || { echo "package-test: no zabberwick-server user" >&2; exit 1; }
python3 scripts/check-installed.py "$fresh" --run-in-root
