# Shared by the set-up scripts: one line per phase with its elapsed time, the
# tools' own output kept in a log (shown, in its last lines, only when the
# phase fails), and the build's progress as a percentage.
#   phase NAME LOG COMMAND...      runs COMMAND, prints "NAME: done in 12 s"
#   build_phase NAME LOG COMMAND...  the same for a cmake --build, showing its
#                                  percentage while it runs

zw_elapsed() {
  local s=$1
  if [ "$s" -ge 60 ]; then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}

zw_failed() {
  local name=$1 log=$2 start=$3
  echo "$name: FAILED after $(zw_elapsed $((SECONDS - start))); its errors and the last lines of $log:" >&2
  grep -E -m 40 '(error|Error|ERROR)' "$log" >&2 || true
  echo "..." >&2
  tail -n 30 "$log" >&2
  exit 1
}

phase() {
  local name=$1 log=$2 start=$SECONDS
  shift 2
  echo "$name..."
  if ! "$@" >>"$log" 2>&1; then zw_failed "$name" "$log" "$start"; fi
  echo "$name: done in $(zw_elapsed $((SECONDS - start)))"
}

build_phase() {
  local name=$1 log=$2 start=$SECONDS last=-1 pct line
  shift 2
  echo "$name..."
  local tty=0
  [ -t 1 ] && tty=1
  # The build's "[ 42%]" lines drive the display; everything goes to the log.
  set +e
  "$@" 2>&1 | tee -a "$log" | while IFS= read -r line; do
    case "$line" in
      \[*%\]*)
        pct=${line#\[}
        pct=${pct%%%*}
        pct=${pct// /}
        case "$pct" in ''|*[!0-9]*) continue ;; esac
        if [ "$tty" = 1 ]; then
          [ "$pct" != "$last" ] && printf '\r  %s: %3d%%  (%s)' "$name" "$pct" "$(zw_elapsed $((SECONDS - start)))"
        elif [ $((pct / 10)) -gt $((last < 0 ? -1 : last / 10)) ]; then
          echo "  $name: $pct% ($(zw_elapsed $((SECONDS - start))))"
        fi
        last=$pct ;;
    esac
  done
  local rc=${PIPESTATUS[0]}
  set -e
  [ "$tty" = 1 ] && printf '\r\033[K'
  if [ "$rc" -ne 0 ]; then zw_failed "$name" "$log" "$start"; fi
  echo "$name: done in $(zw_elapsed $((SECONDS - start)))"
}

# Configures a Release build of the game and the server (no tests, no
# benchmarks) in DIR, through ccache where it is installed; its log is
# DIR/setup.log, started afresh, and the variable `log` names it.
configure_release() {
  local dir=$1
  mkdir -p "$dir"
  log="$PWD/$dir/setup.log"
  : >"$log"
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  phase "configure ($dir)" "$log" \
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZW_BUILD_TESTS=OFF -DZW_BUILD_BENCH=OFF "${launcher[@]}"
}
