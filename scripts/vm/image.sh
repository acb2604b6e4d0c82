#!/usr/bin/env bash
# Makes the test VM in which the 32-bit Windows programs run on a machine
# whose kernel runs no 32-bit programs, or finds the one made before, and
# prints its folder (nothing else goes to standard output).
#
# The VM is Debian's own kernel, which keeps 32-bit emulation on, booting a
# root file system made with mmdebstrap from Debian's packages: 32-bit Wine,
# a virtual X server, CTest and the mingw binutils, i.e. what `ctest --preset
# win32` runs. Starting Wine's prefixes takes minutes under emulation, so
# they are made once, by booting the new image, and kept in it.
#
# Made images are kept in XFM_VM_CACHE (default ~/.cache/xfm-vm), one folder
# per key: a digest of this script, the guest's first process, the Wine
# runners that make the prefixes, and the Debian release and mirror. Any
# change to them makes a new image the next time.
#
# Exit status 77: no VM can be made on this machine at all (qemu or the
# guest's packages cannot be had). Any other failure: 1, with the reason.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd -P)
project=$(cd "$here/../.." && pwd -P)
say() { echo "test VM: $*" >&2; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$suite" ]; then
  say "cannot tell this machine's Debian release (VERSION_CODENAME in /etc/os-release)"
  exit 1
fi
mirror=${XFM_VM_MIRROR:-http://deb.debian.org/debian}
security_mirror=${XFM_VM_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

# What the guest holds: the kernel and its initramfs, the few tools its first
# process uses, and what the win32 tests run with.
guest_packages=(
  linux-image-amd64 initramfs-tools kmod mount util-linux iproute2 procps
  wine wine32:i386 xvfb xauth
  cmake binutils-mingw-w64-i686
)
host_packages=(qemu-system-x86 mmdebstrap e2fsprogs)

key=$({
  cat "$0" "$here/guest-init.sh" "$project/cmake/wine-run.sh" "$project/cmake/wine-display-run.sh"
  echo "$suite $mirror $security_mirror"
} | sha256sum | cut -c1-16)
cache=${XFM_VM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/xfm-vm}
image=$cache/$key
if [ -f "$image/ready" ]; then
  echo "$image"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9 # one maker at a time; a second one waits and then finds the image
if [ -f "$image/ready" ]; then
  echo "$image"
  exit 0
fi

missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  if ! { $SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive \
           $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; } >&2; then
    say "cannot install ${missing[*]}: no VM can be made here"
    exit 77
  fi
fi

work=$cache/$key.making
$SUDO rm -rf "$work"
mkdir -p "$work"
trap '$SUDO rm -rf "$work"' EXIT

say "making a new image ($key) from $suite's packages; this takes some minutes, once"
includes=$(IFS=,; echo "${guest_packages[*]}")
if ! $SUDO mmdebstrap --mode=root --variant=apt --architectures=amd64,i386 \
       --aptopt='APT::Install-Recommends "false"' --include="$includes" \
       "$suite" "$work/root" \
       "deb $mirror $suite main" "deb $mirror $suite-updates main" \
       "deb $security_mirror $suite-security main" >"$work/mmdebstrap.log" 2>&1; then
  tail -n 20 "$work/mmdebstrap.log" >&2
  if grep -q -E 'Failed to fetch|Could not resolve|Temporary failure|Unable to locate package|Unable to connect' \
       "$work/mmdebstrap.log"; then
    say "the guest's packages cannot be had from $mirror: no VM can be made here"
    exit 77
  fi
  say "mmdebstrap failed (log above)"
  exit 1
fi

# Boot straight into the kernel with our first process; nothing else starts.
$SUDO install -m 755 "$here/guest-init.sh" "$work/root/usr/local/sbin/xfm-vm-init"
echo xfm-vm | $SUDO tee "$work/root/etc/hostname" >/dev/null
printf '127.0.0.1\tlocalhost\n127.0.1.1\txfm-vm\n' | $SUDO tee "$work/root/etc/hosts" >/dev/null
$SUDO mkdir -p "$work/root/var/lib/xfm"
# An initramfs with just what finds the root disk boots in seconds, not tens.
printf 'virtio_pci\nvirtio_blk\next4\n' | $SUDO tee "$work/root/etc/initramfs-tools/modules" >/dev/null
echo MODULES=list | $SUDO tee "$work/root/etc/initramfs-tools/conf.d/xfm-vm" >/dev/null
$SUDO chroot "$work/root" update-initramfs -u -k all >&2
kernel=$(cd "$work/root/boot" && ls vmlinuz-* | sort -V | tail -n 1)
$SUDO cp "$work/root/boot/$kernel" "$work/vmlinuz"
$SUDO cp "$work/root/boot/initrd.img-${kernel#vmlinuz-}" "$work/initrd.img"
$SUDO chown "$(id -u):$(id -g)" "$work/vmlinuz" "$work/initrd.img"

# The root file system as an image of its own, with room for the prefixes.
size_mb=$(( $($SUDO du -sm "$work/root" | cut -f1) + 1536 ))
$SUDO mkfs.ext4 -q -F -L xfm-vm -d "$work/root" "$work/root.img" "${size_mb}M" >&2
$SUDO chown "$(id -u):$(id -g)" "$work/root.img"
$SUDO rm -rf "$work/root"

# The two Wine prefixes the test runners use, made by those runners, the
# second a copy of the first with the display setting added.
say "making the Wine prefixes inside the image"
if ! "$here/boot.sh" --writable "$work" sh -c '
    set -e
    cmake/wine-run.sh cmd /c exit 0
    WINEPREFIX=/var/lib/xfm/wineprefix wineserver -w
    cp -a /var/lib/xfm/wineprefix /var/lib/xfm/wineprefix-display
    cmake/wine-display-run.sh cmd /c exit 0
    ls /var/lib/xfm/wineprefix/system.reg /var/lib/xfm/wineprefix-display/system.reg
  ' >&2; then
  say "the new image could not make its Wine prefixes"
  exit 1
fi

touch "$work/ready"
$SUDO rm -rf "$work/mmdebstrap.log"
mv "$work" "$image"
trap - EXIT
# Images made for other keys are of no further use on this machine.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec $SUDO rm -rf {} +
echo "$image"
