#!/bin/sh
# Runs COMMAND in the test VM with two Wine sessions kept up for it: one for
# the programs that run without a display and one, on a virtual X display,
# for those that open windows.
#
#   scripts/vm/keep-wine.sh COMMAND [ARGS...]
#
# Wine ends a session (wineserver and its own services) when the last Windows
# program of its prefix ends, and under emulation starting one again takes
# half a minute or more, once for every test program; the display programs
# also start a display of their own each time. Here each session starts
# once, held open by its desktop process until the guest powers off, and
# each test program then starts in a few seconds. cmake/wine-display-run.sh
# uses the kept display when XFM_WINE_DISPLAY names it.
#
# What a session starts on demand lives as long as the session and keeps the
# output of whichever program caused it to start; a test program whose
# output CTest reads through a pipe would then never seem to end. So every
# such process starts here, with nothing to hold: the desktop process and
# the RPC service.
set -u
cmake_dir=$(cd "$(dirname "$0")/../../cmake" && pwd)
display=:90

fail() {
  echo "keep-wine: $*" >&2
  exit 1
}

# wait_for SECONDS COMMAND...: until COMMAND succeeds.
wait_for() {
  limit=$1
  shift
  waited=0
  until "$@" >/dev/null 2>&1; do
    [ "$waited" -lt "$limit" ] || return 1
    sleep 1
    waited=$((waited + 1))
  done
}

# desktops N: at least N desktop processes are running.
desktops() { [ "$(pgrep -c -f 'explorer.exe /desktop')" -ge "$1" ]; }

# start_session PREFIX N: the desktop process of PREFIX, the Nth on the
# machine, and its RPC service.
start_session() {
  XFM_WINEPREFIX=$1 "$cmake_dir/wine-run.sh" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  wait_for 300 desktops "$2" || fail "Wine's desktop process did not start in $1"
  XFM_WINEPREFIX=$1 "$cmake_dir/wine-run.sh" net start rpcss </dev/null >/dev/null 2>&1
}

: "${XFM_WINEPREFIX:?the guest names its Wine prefix}"
start_session "$XFM_WINEPREFIX" 1

# The display programs use the prefix of the same name with -display
# (cmake/wine-display-run.sh).
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
wait_for 120 test -S "/tmp/.X11-unix/X${display#:}" || fail "the virtual display did not start"
export DISPLAY=$display
start_session "$XFM_WINEPREFIX-display" 2
unset DISPLAY

export XFM_WINE_DISPLAY=$display
exec "$@"
