#!/usr/bin/env bash
# Machine code ending kvobasic through INT 21h function 4Ch: the process
# ends with the code's status, and a file left open is written out first.
set -u
exe=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' 'C%=OPENOUT "KEPT":BPUT#C%,65' \
  'P%=&5000:[OPT 0:MOV AX,&4C2A:INT &21:]' 'CALL &5000' 'PRINT "still running"' |
  timeout 20 "$exe" --headless --virtual-clock > out.txt 2>&1
status=$?
[ $status -eq 42 ] || { echo "exit status $status, not 42"; cat out.txt; exit 1; }
! grep -q "still running" out.txt || { echo "BASIC went on after 4Ch"; exit 1; }
[ "$(cat KEPT.KVO 2>/dev/null || cat KEPT)" = A ] || { echo "the open file lost its byte"; ls -l; exit 1; }
