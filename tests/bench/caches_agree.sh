#!/usr/bin/env bash
# Each program of bench/programs, at a small repeat count, behaves the same
# with the interpreter's caches on and off: transcript and all 64 KiB of
# BASIC memory (tests/caches/compare_caches.sh).
#   caches_agree.sh KVOBASIC PROGRAM_DIR
set -u
kvo=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
declare -A counts=([strings]=5 [sort]=1 [arrays]=1 [printing]=40 [graphics]=40 [intloop]=300 [game]=60)
counts+=([plots]=60)
status=0
for name in "${!counts[@]}"; do
  sed "s/^110 N%=.*/110 N%=${counts[$name]}/" "$dir/$name.bas" > "$work/$name.bas"
  "$here/../caches/compare_caches.sh" "$kvo" "$work/$name.bas" || status=1
done
exit $status
