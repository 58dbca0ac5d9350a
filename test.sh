#!/usr/bin/env bash
# Installs what is missing, builds a normal and a sanitizer (ASan + UBSan)
# build, and runs every test of both under a virtual screen.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

jobs="$(nproc)"
export ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks inside the system's graphics and font libraries are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== ctest in $dir =="
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 300
}

run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON

# Each fuzz target runs briefly over its seeds: a crash fails the run.
echo "== fuzz targets =="
FUZZ_SECONDS="${FUZZ_SECONDS:-15}" ./fuzz/run-fuzzers.sh
