#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the
# native, sanitizer and 32-bit Windows targets, and runs their tests (the
# Windows ones under Wine); makes the packages and tries the Debian package
# on this machine; then replays the fuzz corpora and fuzzes every target for
# a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in linux linux-asan win32; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" -j 2
done

echo "== packages"
scripts/package.sh --install-test

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j 2
scripts/fuzz.sh "${XFM_FUZZ_SECONDS:-15}"
