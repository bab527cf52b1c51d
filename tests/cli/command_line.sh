#!/usr/bin/env bash
# The command line as a Linux user meets it: a #! script run directly, the
# exit statuses and messages, the program-file tools.
#
# Usage: command_line.sh KVOBASIC
set -u
exe=$(realpath "$1")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin; ln -s "$exe" bin/kvobasic
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS STDERR-PATTERN COMMAND...: the status, and standard error
# matching the extended regular expression (empty: standard error empty).
expect() {
  local status=$1 pattern=$2; shift 2
  "$@" < /dev/null > out 2> err
  local got=$?
  [ "$got" -eq "$status" ] || fail "$*: status $got, not $status"
  if [ -z "$pattern" ]; then
    [ ! -s err ] || fail "$*: unexpected message: $(cat err)"
  else
    grep -qE -- "$pattern" err || fail "$*: no message like '$pattern' (got: $(cat err))"
  fi
}

# A #! script runs directly and ends with its input.
printf '#!/usr/bin/env -S kvobasic --headless\n10 PRINT "HELLO FROM A SCRIPT"\n' > hello.bas
chmod +x hello.bas
PATH="$work/bin:$PATH" ./hello.bas < /dev/null > out 2> err || fail "the script exits with $?"
grep -qx "HELLO FROM A SCRIPT" out || fail "the script's output: $(cat out)"

# Statuses: 0, usage errors 2, everything else that fails 1.
printf '10 PRINT 1/0\n' > fails.bas
printf '10 PRINT 1\n20 PRINT 2\n' > good.bas
head -c 2000 /dev/urandom > random.bin
printf '10 PRINT 1\n20 PRINT "unclosed\n30 GOTO 99999\n' > badline.bas
table=(
  "0||--headless good.bas"
  "0||-h"
  "0||--help"
  "2|unknown option|--frobnicate"
  "2|needs a value|--headless --keys"
  "2|needs a terminal on standard output|--terminal"
  "1|File not found|--headless nosuch.bas"
  "1|Bad program|--headless random.bin"
  "1|Too big in line 3 of the listing|--headless badline.bas"
  "1|^kvobasic: Division by zero at line 10\$|--headless fails.bas"
  "1|/no/such/dir/s.txt|--headless --screen /no/such/dir/s.txt good.bas"
  "1|/no/such/dir/f.png|--headless --png /no/such/dir/f.png good.bas"
  "1|-x: File not found|--headless -- -x"
  "1|random.bin: Bad program|--list random.bin"
  "1|badline.bas: Too big in line 3|--tokenise badline.bas out.kvo"
  "1|nosuch.bas|--list nosuch.bas"
  "2|needs a value|--tokenise good.bas"
)
for row in "${table[@]}"; do
  IFS='|' read -r status pattern args <<< "$row"
  read -r -a words <<< "$args"
  expect "$status" "$pattern" "$exe" "${words[@]}"
done
[ ! -e out.kvo ] || fail "--tokenise wrote a file for a bad listing"

# The banner at the prompt, none before a program named on the command line.
"$exe" --headless < /dev/null | head -n 1 | grep -q '^PC KVO BASIC Version' || fail "no banner at the prompt"
"$exe" --headless good.bas < /dev/null | grep -q 'PC KVO BASIC' && fail "a banner before the program"

# --version names the version and the optional features.
"$exe" --version > out || fail "--version exits with $?"
grep -qE '^kvobasic [0-9]' out && grep -qE '^optional features: ' out || fail "--version says: $(cat out)"

# --tokenise and --list: a listing becomes the file SAVE would write.
"$exe" --tokenise good.bas good.kvo || fail "--tokenise exits with $?"
printf '10 PRINT 1\n20 PRINT 2\nSAVE "SAVED"\n' | "$exe" --headless > /dev/null
cmp -s good.kvo SAVED.KVO || fail "--tokenise and SAVE give different bytes"
"$exe" --list good.kvo > out || fail "--list exits with $?"
printf '   10 PRINT 1\n   20 PRINT 2\n' | cmp -s - out || fail "--list shows: $(cat out)"

# Bytes beyond ASCII and tabs inside strings list as they are.
printf '   10 PRINT "\202\tX"\n   20 REM "\344"\n' > bytes.bas
"$exe" --tokenise bytes.bas bytes.kvo && "$exe" --list bytes.kvo > out || fail "--list of bytes.kvo exits with $?"
cmp -s bytes.bas out || fail "a listing with code page 437 bytes comes back as: $(od -c out | head -3)"

[ "$failures" -eq 0 ] && echo "command line: all checks passed"
[ "$failures" -eq 0 ]
