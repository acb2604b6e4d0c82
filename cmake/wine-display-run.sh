#!/bin/sh
# Runs a 32-bit Windows program that opens windows: under Wine (wine-run.sh)
# on a virtual X display of its own. Wine decides once per prefix, when its
# desktop process starts, whether windows can be shown at all, so these
# programs get a prefix of their own, apart from the programs that run
# without a display, and leave no Wine process behind them on the display
# that is about to go. There is no window manager on the display, so Wine is
# told to leave its windows unmanaged; otherwise every window that closes
# waits two seconds for a manager that never answers. One such program runs
# at a time on the machine (other builds' included), under a lock.
here="$(cd "$(dirname "$0")" && pwd)"
export XFM_WINEPREFIX="${XFM_WINEPREFIX:-${TMPDIR:-/tmp}/xfm-wineprefix-$(id -u)}-display"
export WINEPREFIX="$XFM_WINEPREFIX"
if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
  "$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
fi
mkdir -p "$(dirname "$WINEPREFIX")"
if [ -n "${XFM_WINE_DISPLAY:-}" ]; then
  # A display with a Wine session on it that outlive this program (the test
  # VM keeps them, scripts/vm/keep-wine.sh): run on it, one at a time all the same.
  export DISPLAY="$XFM_WINE_DISPLAY"
  exec flock "$WINEPREFIX.display-lock" "$here/wine-run.sh" "$@"
fi
exec flock "$WINEPREFIX.display-lock" xvfb-run -a -s "-screen 0 1024x768x24" \
  sh -c '"$0" "$@"; status=$?; wineserver -k 2>/dev/null; exit $status' "$here/wine-run.sh" "$@"
