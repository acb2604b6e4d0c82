#!/bin/sh
# The test VM's first and only process (the kernel starts it as init). It
# mounts what the Windows programs need, runs the one command the host left in
# its I/O folder with the project shared at the host's own path, hands back
# the exit status and powers off. Nothing else of a normal boot runs: no
# services, no network, no log-in.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH

console=/dev/ttyS0

# The initramfs has mounted /dev, /proc, /sys and /run; mount what it has not.
mountpoint -q /proc || mount -t proc proc /proc
mountpoint -q /sys || mount -t sysfs sysfs /sys
mountpoint -q /dev || mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mountpoint -q /run || mount -t tmpfs tmpfs /run
# wineserver's and X's sockets cannot live on a 9p share, and Wine puts its
# server socket under /run/user/UID when that folder exists.
mount -t tmpfs tmpfs /tmp
mkdir -p /run/user/0 && chmod 700 /run/user/0
hostname xfm-vm
ip link set lo up

# Lines as the host wrote them, not as a terminal would turn them.
stty -F "$console" -onlcr 2>/dev/null

poweroff_now() {
  sync
  mount -o remount,ro / 2>/dev/null
  echo o >/proc/sysrq-trigger
  # A first process that ended would panic the kernel; wait for the power to go.
  while :; do sleep 60; done
}

modprobe 9pnet_virtio && modprobe 9p || poweroff_now
share_options=trans=virtio,version=9p2000.L,msize=1048576
mkdir -p /mnt/io
mount -t 9p -o "$share_options" xfmio /mnt/io || poweroff_now
# The project appears at the same path as on the host, so the build tree's
# absolute paths hold in here too.
project=$(cat /mnt/io/project)
mkdir -p "$project"
if ! mount -t 9p -o "$share_options,cache=loose" xfmproject "$project"; then
  echo "test VM: cannot mount the project at $project" >"$console"
  poweroff_now
fi

(
  cd "$project" || exit 1
  exec /bin/sh /mnt/io/command
) <"/dev/null" >"$console" 2>&1
echo $? >/mnt/io/status
umount "$project" /mnt/io 2>/dev/null
poweroff_now
