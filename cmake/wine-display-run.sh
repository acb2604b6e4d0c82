#!/bin/sh
# Runs a 32-bit Windows program that opens windows: under Wine (wine-run.sh)
# on a virtual X display of its own. There is no window manager on it, so
# Wine is told to leave its windows unmanaged; otherwise every window that
# closes waits two seconds for a manager that never answers.
here="$(cd "$(dirname "$0")" && pwd)"
export WINEPREFIX="${XFM_WINEPREFIX:-${TMPDIR:-/tmp}/xfm-wineprefix-$(id -u)}"
if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
  "$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$here/wine-run.sh" "$@"
