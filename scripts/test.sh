#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, builds the
# native, sanitizer and 32-bit Windows targets, and runs their tests (the
# Windows ones under Wine, in a VM where this machine runs no 32-bit
# programs: scripts/win32.sh); makes the packages and tries the Debian package
# on this machine; then replays the fuzz corpora and fuzzes every target for
# a short while.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

for preset in linux linux-asan win32; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  [ "$preset" = win32 ] || ctest --preset "$preset" -j 2
done

# The win32 tests run under Wine, natively where this machine runs 32-bit
# programs and in the project's test VM where it does not.
not_run=""
status=0
scripts/win32.sh ctest --preset win32 -j 2 || status=$?
if [ "$status" -eq 77 ]; then
  not_run="the win32 tests (ctest --preset win32): this machine runs no 32-bit programs and no test VM can be made on it"
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

echo "== packages"
scripts/package.sh --install-test

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -j 2
scripts/fuzz.sh "${XFM_FUZZ_SECONDS:-15}"

if [ -n "$not_run" ]; then
  echo
  echo "!! NOT RUN: $not_run."
  echo "!! Everything else passed, but this run did not test the Windows plug-ins."
fi
