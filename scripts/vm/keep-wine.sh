#!/bin/sh
# Run in the test VM before its command: keeps one Wine session up for the
# programs that run without a display. Wine ends its session (wineserver and
# its own services) when the last Windows program of a prefix ends, and under
# emulation starting it again takes half a minute, once for every test
# program. So the session is started here, once, and held open until the
# guest powers off; each test program then starts in a few seconds.
#
# What the session starts on demand lives as long as the session and keeps
# the output of whichever program caused it to start; a test program whose
# output CTest reads through a pipe would then never seem to end. So every
# such process starts here, with nothing to hold: the desktop process, which
# also holds the session open, and the RPC service.
# The display tests end their own sessions (cmake/wine-display-run.sh).
set -u
runner=$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh

"$runner" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
waited=0
until pgrep -f 'explorer.exe /desktop' >/dev/null; do
  if [ "$waited" -ge 300 ]; then
    echo "keep-wine: Wine's desktop process did not start" >&2
    exit 1
  fi
  sleep 1
  waited=$((waited + 1))
done
"$runner" net start rpcss </dev/null >/dev/null 2>&1
pgrep -f 'rpcss.exe' >/dev/null || { echo "keep-wine: Wine's RPC service did not start" >&2; exit 1; }
exit 0
