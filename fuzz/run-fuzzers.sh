#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 20): the archive readers seeded with the archive
# writer's valid and damaged archives, the packet reader with the chat packets
# in corpus/packets, the map reader (and the drawing of what it reads) with the
# map writer's valid and damaged maps, the chunked map's open-and-load path
# with the level writer's valid and damaged levels. Exits non-zero when a target finds a
# crash or a time-out; the input is kept in the build folder's artifacts/ and
# replayed for its report.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${FUZZ_BUILD_DIR:-$here/../build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/make_fuzz_seeds" "$work/seeds"
mkdir -p "$build/artifacts"

cp -r "$here/corpus/packets" "$work/seeds/fuzz_net_packets"
"$build/make_slf_seeds" "$work/seeds/fuzz_slf"
"$build/make_plf_seeds" "$work/seeds"

status=0
for target in fuzz_sif_plain fuzz_sif_compressed fuzz_net_packets fuzz_slf fuzz_plf fuzz_plf_inflated; do
  mkdir -p "$work/corpus-$target"
  echo "== $target for ${seconds}s =="
  # The reader's warning lines would flood the log: the target's standard
  # error is closed; libFuzzer and the sanitizers report on their own copy.
  # An input that takes seconds (a map drawn over layers it does not hold, an
  # archive inflated without end) is a finding like a crash.
  if ! "$build/$target" -max_total_time="$seconds" -timeout=10 -close_fd_mask=2 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" \
      "$work/corpus-$target" "$work/seeds/$target"; then
    echo "$target: found a crash (inputs in $build/artifacts/)"
    for input in "$build/artifacts/$target-"*; do
      [ -f "$input" ] && "$build/$target" "$input" || true
    done
    status=1
  fi
done
exit "$status"
