#!/usr/bin/env bash
# Runs every libFuzzer target for SECONDS (default 60) in parallel, then the
# store's crash-safety test with many random kills. Needs clang (installed by
# install-deps.sh). New inputs go to build/fuzz/corpus/<target> (seeded from
# fuzz/corpus/<target>); a crash leaves its input in build/fuzz/crashes/ and
# makes the script fail: add the input to fuzz/corpus/<target> once fixed.
# With ZW_FUZZ_MERGE=1 the inputs that reach new code are merged into
# fuzz/corpus/<target> at the end (libFuzzer's -set_cover_merge=1 on edges alone: the
# fewest inputs that reach what the run reached), to be committed.
#   ./scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh SECONDS" >&2; exit 2;; esac
./scripts/install-deps.sh
jobs="${ZW_JOBS:-$(nproc)}"
targets=(scene_load script_parse prefs_decode graph_reply picture_decode settings_load)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZW_FUZZ=ON \
  -DZW_BUILD_TESTS=ON -DZW_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target "${targets[@]/#/fuzz_}" test_engine_store test_engine_render
supp="$PWD/tests/support/lsan.supp"
# The inputs' files go to memory: the store's target writes a database per run.
tmp="$(mktemp -d "${ZW_FUZZ_TMP:-/dev/shm}/zw-fuzz-XXXXXX" 2>/dev/null || mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# clang's sanitizer build of the renderer: the driver's memory is no leak.
(cd build/fuzz && ZW_TEST_ASSETS="$PWD/../../assets" LSAN_OPTIONS=suppressions="$supp" ./tests/test_engine_render \
   >render-tests.log 2>&1) \
  || { echo "clang sanitizer build: render tests FAILED (build/fuzz/render-tests.log)"; exit 1; }

mkdir -p build/fuzz/crashes
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  (cd build/fuzz && TMPDIR="$tmp" ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$supp" UBSAN_OPTIONS=print_stacktrace=1 \
     "./fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 -max_len=65536 \
       -artifact_prefix="crashes/$t-" -print_final_stats=1 -close_fd_mask=3 "corpus/$t" "../../fuzz/corpus/$t" \
       >"fuzz-$t.log" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/fuzz-$t.log" | grep -o '[0-9]*$' || echo 0)"
  echo "fuzz_$t: $status, $runs runs in ${seconds} s, $(( runs / (seconds > 0 ? seconds : 1) )) exec/s (log: build/fuzz/fuzz-$t.log)"
done

if [ "${ZW_FUZZ_MERGE:-0}" = "1" ]; then
  for t in "${targets[@]}"; do
    (cd build/fuzz && TMPDIR="$tmp" LSAN_OPTIONS=suppressions="$supp" "./fuzz/fuzz_$t" -set_cover_merge=1 -use_counters=0 -timeout=10 \
       -rss_limit_mb=1536 -max_len=65536 -close_fd_mask=3 "../../fuzz/corpus/$t" "corpus/$t" >"merge-$t.log" 2>&1) \
      || { echo "fuzz_$t: merging the new inputs FAILED (build/fuzz/merge-$t.log)"; failed=1; }
  done
fi

# The store under random kills during saves: every committed record survives.
echo "store crash safety: 100 random kills"
TMPDIR="$tmp" ZW_STORE_KILL_RUNS=100 ./build/fuzz/tests/test_engine_store --gtest_filter='PrefsRandomKills*' >build/fuzz/store-kills.log 2>&1 \
  || { echo "store crash safety: FAILED (build/fuzz/store-kills.log)"; failed=1; }
[ "$failed" -eq 0 ] && echo "Fuzzing found nothing."
exit "$failed"
