#!/usr/bin/env bash
# The benchmark programs of bench/programs, each run with a small repeat
# count: kvobasic's checksum line must match the Python and Lua versions'
# (those that are installed).
#   checksums.sh KVOBASIC PROGRAM_DIR
set -u
kvo=$1
dir=$2
py=$(command -v python3 || true)
lua=$(command -v lua5.4 || true)
status=0

# Small repeat counts keep each run short; graphics and printing keep their
# own because their counts also pick the shapes and lines.
declare -A counts=([strings]=40 [sort]=3 [arrays]=5 [printing]=300 [graphics]=200 [intloop]=3000 [game]=600)
counts+=([plots]=300)

for name in "${!counts[@]}"; do
  n=${counts[$name]}
  got=$(sed "s/^110 N%=.*/110 N%=$n/" "$dir/$name.bas" | { cat; echo RUN; } |
        "$kvo" --headless --virtual-clock | tr -d '\r' | grep -v '^>' | grep -v '^$' | tail -1)
  for peer in "$py:$dir/$name.py" "$lua:$dir/$name.lua"; do
    tool=${peer%%:*}
    [ -n "$tool" ] || continue
    want=$("$tool" "${peer#*:}" "$n" | tail -1)
    if [ "$got" != "$want" ]; then
      echo "$name: kvobasic printed '$got', $(basename "$tool") '$want'"
      status=1
    fi
  done
done
exit $status
