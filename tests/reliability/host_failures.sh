#!/usr/bin/env bash
# What the host does to a running interpreter: a stop signal while BASIC
# runs ends it with status 130 and everything written (transcript, channel
# buffers); standard output that cannot be written ends the run with a
# non-zero status and a message on standard error.
set -u
# Job control, so that background runs do not start with SIGINT ignored.
set -m
exe=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
say() { echo "$*"; fail=1; }

program='X=OPENOUT("OUT")
FOR I%=1 TO 1000:BPUT#X,65:NEXT
Y=OPENOUT("READY"):CLOSE#Y
REPEAT UNTIL FALSE
'
for sig in TERM INT; do
  rm -f OUT.KVO READY.KVO
  printf '%s' "$program" > in.txt
  "$exe" --headless --sandbox . < in.txt > out.txt 2> err.txt &
  pid=$!
  for _ in $(seq 600); do [ -e READY.KVO ] && break; sleep 0.05; done
  kill -"$sig" "$pid"
  wait "$pid"; status=$?
  [ "$status" -eq 130 ] || say "SIG$sig: status $status"
  [ "$(wc -c < OUT.KVO)" -eq 1000 ] || say "SIG$sig: OUT.KVO has $(wc -c < OUT.KVO) bytes"
  grep -q "PC KVO BASIC" out.txt || say "SIG$sig: the transcript lost its banner"
done

# While waiting for a key that a pipe never sends.
(sleep 5; echo) | "$exe" --headless > out.txt 2> err.txt &
pid=$!
sleep 0.5
kill -INT "$pid"; wait "$pid"; status=$?
[ "$status" -eq 130 ] || say "SIGINT at the prompt: status $status"

if [ -w /dev/full ]; then
  printf 'PRINT 1\n' | "$exe" --headless > /dev/full 2> err.txt; status=$?
  [ "$status" -ne 0 ] || say "full standard output: status 0"
  grep -q "standard output" err.txt || say "full standard output: no message"
  printf '10 PRINT "many lines"\n20 GOTO 10\nRUN\n' | timeout 20 "$exe" --headless > /dev/full 2> err.txt; status=$?
  [ "$status" -ne 0 ] && [ "$status" -ne 124 ] || say "endless output to a full standard output: status $status"
fi
printf 'PRINT 1\n' | "$exe" --headless >&- 2> err.txt; status=$?
[ "$status" -ne 0 ] || say "closed standard output: status 0"
exit $fail
