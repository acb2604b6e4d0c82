#!/usr/bin/env bash
# Boots the test VM made by scripts/vm/image.sh, runs one command in it from
# the project's top directory and ends with the command's exit status.
#
#   scripts/vm/boot.sh [--writable] IMAGE_DIR COMMAND [ARGS...]
#
# The project is shared with the guest at its own path, so the guest reads
# and writes the same source and build trees as this machine. The guest's
# output comes out here as it is written. Changes to the guest's own disk are
# thrown away when it powers off, unless --writable (used once, while making
# the image). The guest gets XFM_VM_TIMEOUT seconds (default 3600); a guest
# that hangs is ended then, and the run fails.
set -euo pipefail

snapshot=on
if [ "${1:-}" = --writable ]; then snapshot=off; shift; fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [--writable] IMAGE_DIR COMMAND [ARGS...]" >&2
  exit 2
fi
image=$1; shift
project=$(cd "$(dirname "$0")/../.." && pwd -P)
timeout_seconds=${XFM_VM_TIMEOUT:-3600}

io=$(mktemp -d "${TMPDIR:-/tmp}/xfm-vm-io.XXXXXX")
trap 'rm -rf "$io"' EXIT

# The command as the guest's shell reads it: every word quoted, the
# environment that steers the tests carried over, the working directory kept
# when it lies inside the project.
quote() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
{
  echo "export HOME=/root LANG=C.UTF-8 TERM=dumb"
  # The guest's Wine prefixes are made once, inside the image.
  echo "export XFM_WINEPREFIX=/var/lib/xfm/wineprefix"
  while IFS='=' read -r name _; do
    case $name in
      XFM_WINEPREFIX | XFM_VM_*) ;;
      XFM_* | GTEST_* | CTEST_*) echo "export $name=$(quote "${!name}")" ;;
    esac
  done < <(env)
  case $PWD/ in
    "$project"/*) echo "cd $(quote "$PWD")" ;;
  esac
  printf 'exec'
  for word in "$@"; do printf ' %s' "$(quote "$word")"; done
  echo
} >"$io/command"
printf '%s\n' "$project" >"$io/project"

cpus=$(nproc)
status=0
# -cpu max without SMAP, SMEP, PKU and LA57: with them the guest kernel faults
# on the return to 32-bit user code. No reboot and panic=1, so a guest that
# fails in any way ends qemu instead of starting again. The kernel's own lines
# about powering off are left out of the output.
timeout --kill-after=30 "$timeout_seconds" \
  qemu-system-x86_64 \
    -machine pc -accel tcg,thread=multi -cpu max,-smap,-smep,-pku,-la57 \
    -smp "$cpus" -m 3G \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 quiet loglevel=3 panic=1 init=/usr/local/sbin/xfm-vm-init" \
    -drive "file=$image/root.img,format=raw,if=virtio,snapshot=$snapshot" \
    -virtfs "local,path=$io,mount_tag=xfmio,security_model=none,multidevs=remap" \
    -virtfs "local,path=$project,mount_tag=xfmproject,security_model=none,multidevs=remap" \
    -nic none -display none -monitor none -serial stdio -no-reboot \
    </dev/null | sed -u -E '/^\[ *[0-9.]+\] (sysrq: Power Off|reboot: Power down)\r?$/d' || status=$?

if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
  echo "test VM: no answer within $timeout_seconds s (XFM_VM_TIMEOUT); the guest was ended" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "test VM: qemu failed (exit status $status)" >&2
  exit 1
fi
if [ ! -s "$io/status" ]; then
  echo "test VM: the guest powered off without finishing its command" >&2
  exit 1
fi
exit "$(cat "$io/status")"
