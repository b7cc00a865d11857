#!/usr/bin/env bash
# Installs what is needed, builds the game and its tests once in Debug with
# warnings as errors under AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test there. One instrumented
# build keeps the command well inside half an hour on a two-core machine.
# ZW_SKIP_SANITIZERS=1 builds and tests without the sanitizers instead (a
# quicker local check).
# A test that fails is run once more before it counts as failed: the leak
# checker's own tracer now and then crashes at the exit of a process that
# drew with the software GL driver ("Tracer caught signal 11"), which says
# nothing about the code under test. ctest's output still shows the first
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs="$(nproc)"

# The browser build (build/web), which the browser test (ctest WebBrowser)
# loads in headless Chromium. Its libraries are built once into
# build/web-cache (ZW_WEB_CACHE names another folder, for example one kept
# between runs); the game is built without the sanitizers.
ZW_WEB_CACHE="${ZW_WEB_CACHE:-$PWD/build/web-cache}" ZW_WEB_JOBS="$jobs" ./scripts/web.sh

if [ "${ZW_SKIP_SANITIZERS:-0}" = "1" ]; then
  cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DZW_WERROR=ON >/dev/null
  cmake --build build/debug -j"$jobs"
  (cd build/debug && ctest --output-on-failure -j"$jobs" --timeout 300)
else
  # The benchmarks are left out of the instrumented build (they are never
  # run here); ZW_SKIP_SANITIZERS=1 and the release build compile them.
  cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DZW_WERROR=ON -DZW_SANITIZE=ON -DZW_BUILD_BENCH=OFF >/dev/null
  cmake --build build/asan -j"$jobs"
  (cd build/asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../../tests/support/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$jobs" --timeout 600 --repeat until-pass:2)
fi
echo "All tests passed."
