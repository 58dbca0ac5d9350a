#!/usr/bin/env bash
# The running game's frame rate with a crowd of walking people on the first
# map: makes a copy of the game folder with COUNT people in the first room,
# plays it for SECONDS and prints the frames shown after the warm-up, the
# longest gap between two frames and the late frames (a gap of more than one
# and a half ticks: a dropped frame). Run from the source folder on a built
# tree, under a display:
#   ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1024x768x24" bench/crowd_frame_rate.sh build 1000 20
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
count=${2:-1000}
seconds=${3:-20}
folder=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$folder"; [ -n "${KEEP_LOG:-}" ] || rm -f "$log"' EXIT
"$build/bench/make_crowd_game" "$build/game" "$folder/game" "$count"
cd "$folder/game"
LD_PRELOAD="$build/bench/libframe_rate_probe.so" "$build/vantrel" -skiptitle -nonetwork >/dev/null 2>"$log" &
pid=$!
sleep "$seconds"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
line=$(grep '^frames ' "$log" | tail -1 || true)
if [ -z "$line" ]; then
  echo "crowd_frame_rate: no frames counted (did the game start?)" >&2
  exit 1
fi
echo "$count people: $line"
