#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds on a working copy of its seed
# corpus and reports executions per second and coverage. A crash, a hang
# (an input running over 20 s) or a sanitizer report fails the run; the
# input is kept in BUILD/fuzz-artifacts.
#   run_fuzzers.sh BUILD SECONDS [TARGET...]
set -u
build=$1; seconds=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$t" _fuzz)"); done
fi
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts"
status=0
for name in "${targets[@]}"; do
  exe="$build/fuzz/${name}_fuzz"
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds=("$here/corpus/$name")
  log="$build/fuzz-artifacts/$name.log"
  "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "$corpus" "${seeds[@]}" > "$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1)
  printf '%-15s %10s execs %8s exec/s  %s  %s\n' "$name" "${execs:-?}" "${speed:-?}" "${cov:-cov: ?}" "${ft:-ft: ?}"
  if [ $rc -ne 0 ]; then
    echo "$name: FAILED (status $rc); see $log"
    grep -m5 -E 'ERROR|SUMMARY|runtime error|abort|channel model|sandbox escape' "$log"
    status=1
  fi
done
exit $status
