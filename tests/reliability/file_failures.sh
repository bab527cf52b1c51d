#!/usr/bin/env bash
# Files that fail under the interpreter: a full disk (a small tmpfs), a
# read-only file, a file replaced by a directory, a removed directory and a
# kill in the middle of a save. What was on disk before is either still
# whole or replaced by the complete new contents, and the error is the one
# DOS gives. The full-disk cases are skipped where no tmpfs can be mounted.
set -u
exe=$1
work=$(mktemp -d)
mounted=""
cleanup() { [ -n "$mounted" ] && umount "$mounted" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail=0
say() { echo "$*"; fail=1; }

# run DIR KEYS: types KEYS headless in the sandbox DIR; the transcript is in $work/out.
run() {
  (cd "$1" && printf '%s' "$2" | timeout 60 "$exe" --headless --virtual-clock --sandbox . > "$work/out" 2>&1)
}
expect() {  # expect WHAT TEXT: the transcript holds TEXT
  grep -q -- "$2" "$work/out" || { say "$1: no \"$2\" in:"; cat "$work/out"; }
}
same() {  # same WHAT FILE CONTENT
  [ "$(cat "$2" 2>/dev/null)" = "$3" ] || say "$1: $2 holds \"$(head -c 40 "$2" 2>/dev/null)\""
}

# A program of about 10 KB, typed.
big_program=""
for i in $(seq 10 10 1000); do
  big_program+="$i REM $(printf '%090d' 0)"$'\n'
done

# --- full disk ---
disk="$work/disk"; mkdir -p "$disk"
if mount -t tmpfs -o size=64k tmpfs "$disk" 2>/dev/null; then
  mounted=$disk
  printf 'old' > "$disk/OLD.KVO"
  head -c 56000 /dev/zero > "$disk/FILLER" 2>/dev/null
  run "$disk" "${big_program}SAVE \"OLD\""$'\n'
  expect "SAVE on a full disk" "Disk full"
  same "SAVE on a full disk" "$disk/OLD.KVO" old
  run "$disk" '*SAVE OLD 0 +FFFF'$'\n'
  expect "*SAVE on a full disk" "Disk full"
  same "*SAVE on a full disk" "$disk/OLD.KVO" old
  run "$disk" '*SPOOL S'$'\n''FOR I%=1 TO 2000:PRINT "spooled line ";I%:NEXT'$'\n''*SPOOL'$'\n'
  expect "*SPOOL on a full disk" "Disk full"
  run "$disk" 'X=OPENOUT("C"):FOR I%=1 TO 20000:BPUT#X,65:NEXT:CLOSE#X'$'\n''PRINT "ERR=";ERR'$'\n'
  expect "BPUT# on a full disk" "Disk full"
  rm -f "$disk/C.KVO" "$disk/S.KVO"
  # The buffer written by the close at the end of a program.
  head -c 7000 /dev/zero > "$disk/FILLER2" 2>/dev/null
  run "$disk" '10 X=OPENOUT("E"):FOR I%=1 TO 200:BPUT#X,66:NEXT'$'\n''RUN'$'\n'
  expect "the close at a program's end on a full disk" "Disk full"
  umount "$disk" && mounted=""
else
  echo "no tmpfs here: full-disk cases skipped"
fi

# --- a read-only file, a file replaced by a directory, a removed directory ---
box="$work/box"; mkdir -p "$box"
printf 'old' > "$box/RO.KVO"; chmod 444 "$box/RO.KVO"
mkdir "$box/DIR.KVO"
run "$box" '10 PRINT 1'$'\n''SAVE "RO"'$'\n''*SAVE RO 900 +10'$'\n''X=OPENOUT("RO")'$'\n''*SPOOL RO'$'\n''SAVE "DIR"'$'\n''X=OPENOUT("DIR")'$'\n''*MD GONE'$'\n''*RD GONE'$'\n''SAVE "GONE\P"'$'\n'
[ "$(grep -c "Access denied" "$work/out")" -eq 6 ] || { say "read-only file and directory: expected 6 \"Access denied\""; cat "$work/out"; }
expect "SAVE into a removed directory" "Bad directory"
same "read-only file" "$box/RO.KVO" old
[ -d "$box/DIR.KVO" ] || say "the directory in place of a file was replaced"

# --- a directory removed while a file in it is open (an external command,
# so outside the sandbox): the close says the data is lost ---
gone="$work/gone"; mkdir -p "$gone"
(cd "$gone" && printf '%s\n' '*MD D' 'X=OPENOUT("D/F"):BPUT#X,65' '*rm -rf D' 'CLOSE#X' \
   '*MD E' '*SPOOL E/S' 'PRINT "spooled"' '*rm -rf E' '*SPOOL' |
   timeout 60 "$exe" --headless --virtual-clock > "$work/out" 2>&1)
[ "$(grep -c "Disk fault" "$work/out")" -eq 2 ] || { say "files in a removed directory: expected 2 \"Disk fault\""; cat "$work/out"; }

# --- SIGKILL in the middle of a save: old or new, never a mix ---
kill_box="$work/kill"; mkdir -p "$kill_box"
{ printf '%s' "$big_program"; for _ in $(seq 3000); do printf 'SAVE "P"\n'; done; } > "$work/saves"
for delay in 0.05 0.1 0.2 0.3 0.5; do
  printf 'old' > "$kill_box/P.KVO"
  (cd "$kill_box" && exec "$exe" --headless --sandbox . < "$work/saves" > /dev/null 2>&1) &
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || say "killed at ${delay}s: the saves had already ended"
  wait "$pid" 2>/dev/null
  size=$(wc -c < "$kill_box/P.KVO")
  if ! printf old | cmp -s - "$kill_box/P.KVO"; then
    # The new contents end with the end marker after the last line.
    [ "$size" -gt 9000 ] && tail -c 3 "$kill_box/P.KVO" | od -An -tx1 | grep -q "00 ff ff" ||
      say "killed at ${delay}s: P.KVO is a mix ($size bytes)"
  fi
done
exit $fail
