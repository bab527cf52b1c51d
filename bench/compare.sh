#!/usr/bin/env bash
# Times the shared benchmark programs for kvobasic, python3 and lua5.4 and
# prints CPU seconds (user + system, median of RUNS runs), the ratios
# kvobasic/Python and kvobasic/Lua, and whether the three versions printed
# the same checksum line (their last line of output).
#
#   bench/compare.sh [BENCH_DIR] [KVOBASIC]
#   bench/compare.sh bench/programs     (the second set, kept in this tree)
# Environment: RUNS (default 3), ONLY (space-separated names to run).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/../shared/bench}
[ -d "$dir" ] || dir=/work/shared/bench
kvo=${2:-$here/build/kvobasic}
runs=${RUNS:-3}
[ -x "$kvo" ] || { echo "no interpreter at $kvo (run make first)" >&2; exit 1; }
[ -d "$dir" ] || { echo "no benchmark folder at $dir" >&2; exit 1; }
lua=$(command -v lua5.4 || command -v lua || true)
py=$(command -v python3 || true)

out=$(mktemp)
trap 'rm -f "$out"' EXIT

# CPU seconds of one command, its stdout kept in $out.
cpu_seconds() {
  local t
  t=$( { TIMEFORMAT='%U %S'; time "$@" >"$out" 2>/dev/null; } 2>&1 | tail -1)
  awk -v t="$t" 'BEGIN { split(t, a, " "); printf "%.3f", a[1] + a[2] }'
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "" }'; }
# As a user runs a program: the file named, the host clock.
run_kvo() { "$kvo" --headless "$1"; }
# The checksum line: the last line of output that is not the prompt's echo.
last_line() { tr -d '\r' <"$out" | grep -v '^>' | grep -v '^$' | tail -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }

printf '%-10s %9s %9s %9s %9s %9s %9s\n' bench kvobasic python3 lua5.4 kvo/py kvo/lua checksum
for bas in "$dir"/*.bas; do
  name=$(basename "$bas" .bas)
  if [ -n "${ONLY:-}" ] && ! grep -qw "$name" <<<"$ONLY"; then continue; fi
  k=""; p=""; l=""; same=same
  for _ in $(seq "$runs"); do
    k+=" $(cpu_seconds run_kvo "$bas")"; want=$(last_line)
    if [ -n "$py" ] && [ -f "$dir/$name.py" ]; then
      p+=" $(cpu_seconds "$py" "$dir/$name.py")"; [ "$(last_line)" = "$want" ] || same=DIFFERS
    fi
    if [ -n "$lua" ] && [ -f "$dir/$name.lua" ]; then
      l+=" $(cpu_seconds "$lua" "$dir/$name.lua")"; [ "$(last_line)" = "$want" ] || same=DIFFERS
    fi
  done
  k=$(median <<<"$k"); p=$(median <<<"$p"); l=$(median <<<"$l")
  printf '%-10s %9s %9s %9s %9s %9s %9s\n' "$name" "$k" "${p:--}" "${l:--}" "$(ratio "$k" "$p")" "$(ratio "$k" "$l")" "$same"
done
