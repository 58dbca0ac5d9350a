#!/usr/bin/env bash
# Times the game from its start to its first frame shown, and from a window
# close request to the end of the process, over several runs; prints each run
# and the medians. Run from the source folder on a built tree:
#   xvfb-run -a -s "-screen 0 1024x768x24" bench/start_and_close_times.sh build-test 9
# (ALSOFT_DRIVERS=null keeps OpenAL silent under xvfb.)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
runs=${2:-9}
probe="$build/bench/libfirst_frame_probe.so"
close="$build/tests/xclose_window"
cd "$build/game"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
starts=()
closes=()
for _ in $(seq "$runs"); do
  t0=$(date +%s.%N)
  LD_PRELOAD="$probe" "$build/vantrel" >/dev/null 2>"$log" &
  pid=$!
  sleep 3
  frame=$(sed -n 's/^first frame //p' "$log" | head -1)
  t1=$(date +%s.%N)
  if [ -z "$frame" ]; then
    echo "no frame within 3 s; run skipped" >&2
    kill "$pid"; wait "$pid" || true
    continue
  fi
  "$close" --pid "$pid" Vantrel-Online 5 >/dev/null
  wait "$pid" || true
  t2=$(date +%s.%N)
  start=$(echo "$frame - $t0" | bc)
  stop=$(echo "$t2 - $t1" | bc)
  printf 'start to first frame %.3f s   close to exit %.3f s\n' "$start" "$stop"
  starts+=("$start")
  closes+=("$stop")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf 'median: start to first frame %.3f s   close to exit %.3f s\n' "$(median "${starts[@]}")" "$(median "${closes[@]}")"
