#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it on the
# bundled demo game. Options are passed on to the game: ./run.sh -skiptitle
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target vantrel

cd build/game
if [ -n "${DISPLAY:-}" ]; then
  exec ../vantrel "$@"
fi
echo "run.sh: no display found; running the game under xvfb-run (a virtual screen)" >&2
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
exec xvfb-run -a -s "-screen 0 1024x768x24" ../vantrel "$@"
