#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the
# native, sanitizer and 32-bit Windows targets, and runs their tests (the
# Windows ones under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in linux linux-asan win32; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j 2
done
