#!/usr/bin/env bash
# Installs everything the project needs on a fresh Debian machine: the native
# toolchain and test libraries, the i686 mingw-w64 cross toolchain, 32-bit
# Wine (with Xvfb) to run the Windows tests, the LV2 headers, host library and
# tools for the LV2 bundle and its tests, and what making and checking the
# packages takes (dpkg-shlibdeps, lintian, man, lv2ls, serdi). Safe to run again.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32 xvfb xauth
  libsndfile1-dev libcli11-dev nlohmann-json3-dev sox espeak-ng
  lv2-dev liblilv-dev lilv-utils sordi
  dpkg-dev file lintian man-db serdi
  slurm-wlm munge parallel
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  missing+=(wine32)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
