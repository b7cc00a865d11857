#!/usr/bin/env bash
# Installs what is needed, builds the game and its tests once in Debug with
# warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test there. One instrumented
# build keeps the command well inside half an hour on a two-core machine.
# ZW_SKIP_SANITIZERS=1 builds and tests without the sanitizers instead (a
# quicker local check).
# A test whose output shows the leak checker's own tracer crashing ("Tracer
# caught signal", now and then at the exit of a process that drew with the
# software GL driver; it says nothing about the code under test) is run once
# more (scripts/tracer-faults.py); any other failure counts at once.
# One line per phase with its time; the build's output is in build/<dir>/setup.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/progress.sh
./scripts/install-deps.sh test
jobs="$(nproc)"

# The browser build (build/web), which the browser test (ctest WebBrowser)
# loads in headless Chromium. Its libraries are built once into a cache:
# ZW_WEB_CACHE when set, else the one scripts/web.sh keeps outside the build
# tree (${XDG_CACHE_HOME:-~/.cache}/zabberwick-web, keyed by versions) when a
# machine has built the page before, else build/web-cache. The game is built
# without the sanitizers.
if [ -z "${ZW_WEB_CACHE:-}" ]; then
  user_cache="${XDG_CACHE_HOME:-$HOME/.cache}/zabberwick-web"
  if [ -d "$user_cache" ]; then ZW_WEB_CACHE="$user_cache"; else ZW_WEB_CACHE="$PWD/build/web-cache"; fi
fi
mkdir -p build && weblog="$PWD/build/web-setup.log" && : >"$weblog"
build_phase "build the browser page (build/web)" "$weblog" \
  env ZW_WEB_CACHE="$ZW_WEB_CACHE" ZW_WEB_JOBS="$jobs" ./scripts/web.sh

if [ "${ZW_SKIP_SANITIZERS:-0}" = "1" ]; then
  mkdir -p build/debug && log="$PWD/build/debug/setup.log" && : >"$log"
  phase "configure (build/debug)" "$log" cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DZW_WERROR=ON
  build_phase "build the game and its tests" "$log" cmake --build build/debug -j"$jobs"
  (cd build/debug && ctest --output-on-failure -j"$jobs" --timeout 300)
else
  # The benchmarks are left out of the instrumented build (they are never
  # run here); ZW_SKIP_SANITIZERS=1 and the release build compile them.
  mkdir -p build/asan && log="$PWD/build/asan/setup.log" && : >"$log"
  phase "configure (build/asan)" "$log" \
    cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZW_WERROR=ON -DZW_SANITIZE=ON -DZW_BUILD_BENCH=OFF
  build_phase "build the game and its tests" "$log" cmake --build build/asan -j"$jobs"
  run_ctest() {
    (cd build/asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../../tests/support/lsan.supp" \
       UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs" --timeout 600 "$@")
  }
  if ! run_ctest; then
    ./scripts/tracer-faults.py build/asan
    echo "Running the tests that failed on the leak checker's tracer once more:"
    run_ctest --rerun-failed
  fi
fi
# The packages installed into a fresh Debian root (root, the network and a
# Release build: asked for with ZW_PACKAGE_TEST=1, see the README).
if [ "${ZW_PACKAGE_TEST:-0}" = "1" ]; then
  ./scripts/package.sh
  ./scripts/package-test.sh
fi
echo "All tests passed."
