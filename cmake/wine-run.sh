#!/bin/sh
# Runs a 32-bit Windows program under Wine in a throw-away prefix that nothing
# prompts in. The prefix is created once, under a lock, so parallel test runs
# do not race to initialise it.
export WINEPREFIX="${XFM_WINEPREFIX:-${TMPDIR:-/tmp}/xfm-wineprefix-$(id -u)}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1
    wineserver -w
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
