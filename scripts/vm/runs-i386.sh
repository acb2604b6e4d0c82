#!/bin/sh
# Succeeds when this machine runs 32-bit x86 programs, which 32-bit Wine needs.
# It finds out the only sure way: it runs one. Some kernels are built or
# booted without 32-bit emulation, and then exec fails ("Exec format error").
#
# The program is the smallest complete i386 ELF executable: one loadable
# segment whose code is "mov eax, 1; mov ebx, 42; int 0x80", i.e. exit(42).
# Exit status 42 and nothing else means it really ran.
set -u
program=$(mktemp "${TMPDIR:-/tmp}/xfm-i386-probe.XXXXXX") || exit 1
trap 'rm -f "$program"' EXIT

# ELF header (52 bytes), program header (32 bytes), code (12 bytes): 96 bytes,
# loaded at 0x08048000 with the entry point just after the headers (0x54).
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000' >"$program"
printf '\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000' >>"$program"
printf '\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000' >>"$program"
printf '\000\000\000\000' >>"$program"
printf '\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010' >>"$program"
printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000' >>"$program"
printf '\270\001\000\000\000\273\052\000\000\000\315\200' >>"$program"
chmod +x "$program"

"$program" 2>/dev/null
[ $? -eq 42 ]
