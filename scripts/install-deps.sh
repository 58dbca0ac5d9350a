#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need.
# Shared by run.sh, test.sh and .ci/run; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  liballegro5-dev liballegro-ttf5-dev liballegro-image5-dev
  liballegro-audio5-dev liballegro-acodec5-dev
  liblua5.1-0-dev zlib1g-dev libenet-dev libx11-dev
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
  libopenal1
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
