#!/usr/bin/env bash
# Runs a command that starts the 32-bit Windows programs (by default the
# win32 tests, `ctest --preset win32 -j 2`) wherever they can run: directly
# under Wine when this machine runs 32-bit programs, otherwise inside the
# project's test VM (scripts/vm/), which is made the first time it is needed.
# The command runs from the project's top directory either way, and its exit
# status is this script's.
#
#   scripts/win32.sh                                         # every win32 test
#   scripts/win32.sh ctest --preset win32 -R test_framlet    # one of them
#
# Exit status 77: this machine runs no 32-bit programs and no VM can be made
# on it (see scripts/vm/image.sh); nothing was run.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -eq 0 ]; then set -- ctest --preset win32 -j 2; fi

if scripts/vm/runs-i386.sh; then
  echo "win32: running natively under Wine (this machine runs 32-bit programs)"
  exec "$@"
fi

echo "win32: running in the test VM (this machine's kernel runs no 32-bit programs)"
status=0
image=$(scripts/vm/image.sh) || status=$?
if [ "$status" -ne 0 ]; then exit "$status"; fi
exec scripts/vm/boot.sh "$image" scripts/vm/keep-wine.sh "$@"
