#!/usr/bin/env bash
# The program editor in the terminal front end, in a tmux pane of a
# private tmux server: the screen it shows (lines under one another, the
# cursor on the current line, a typed change, an abbreviation spelt out
# when the cursor leaves the line, a line made with Tab) and the program
# it leaves behind after Escape.
#
# Usage: tmux_editor.sh KVOBASIC. Exits 77 (skipped) without tmux.
set -u
exe=$(realpath "$1")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

tmux_name=editor
. "$(dirname "$0")/../support/tmux_server.sh"

failures=0
pane() { tm capture-pane -p -t t; }
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  pane 2>/dev/null | sed 's/^/| /'
  failures=$((failures + 1))
}
# wait_for_line REGEX [SECONDS]: until a whole line of the pane matches.
wait_for_line() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    pane | grep -qE -- "^$1\$" && return 0
    sleep 0.1
  done
  return 1
}
# wait_for_cursor X,Y: until the pane's cursor is there.
wait_for_cursor() {
  local deadline=$((SECONDS + 5))
  while ((SECONDS < deadline)); do
    [ "$(tm display-message -p -t t '#{cursor_x},#{cursor_y}')" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
type_line() { tm send-keys -t t -l -- "$1"; tm send-keys -t t Enter; }
keys() { tm send-keys -t t "$@"; sleep 0.2; }

tm new-session -d -s t -x 90 -y 30 "sleep 1000" || { echo "tmux cannot start a session"; exit 1; }
cat > "$work/run.sh" <<EOS
cd "$work"
"$exe" --terminal
echo "EXIT \$?"
exec sleep 1000
EOS
tm respawn-pane -k -t t "env TERM=xterm-256color COLORTERM= sh $work/run.sh"
wait_for_line ">" || fail "no prompt"

type_line '10 PRINT "ONE"'
type_line '20 X=2'
type_line '30 END'
type_line '*EDIT 20'

# The editor's screen: line 20 at the top, the cursor on its text.
wait_for_line '   20 X=2 *' || fail "line 20 is not shown at the top"
wait_for_line '   30 END *' || fail "line 30 is not shown below line 20"
pane | grep -qE '^   10 ' && fail "line 10 is shown although the editor started at line 20"
wait_for_cursor 6,0 || fail "the cursor is not on the first character of line 20"

# A change and an abbreviation: stored and spelt out on leaving the line.
keys C-Right
tm send-keys -t t -l -- ':P.X'
keys Down
wait_for_line '   20 X=2:PRINTX *' || fail "the abbreviation was not spelt out on leaving the line"
wait_for_cursor 9,1 || fail "the cursor did not move to the end of line 30"

# Up above the first line shown scrolls line 10 in at the top.
keys Up Up
wait_for_line '   10 PRINT "ONE" *' || fail "line 10 did not scroll in"
wait_for_cursor 9,0 || fail "the cursor is not on line 10 in the same column"

# Tab makes line 11 below line 10.
keys Tab
tm send-keys -t t -l -- 'Y=1'
wait_for_line '   11 Y=1 *' || fail "the line made with Tab is not shown below line 10"
wait_for_line '   20 X=2:PRINTX *' || fail "line 20 did not move down below the new line"
wait_for_cursor 9,1 || fail "the cursor is not after the typed text on line 11"
keys Escape
wait_for_line 'Escape' || fail "leaving the editor did not report Escape"
type_line 'LIST'
wait_for_line '   11 Y=1' || fail "the line made with Tab is not in the program"
wait_for_line '   20 X=2:PRINTX' || fail "the stored change is not in the program"
wait_for_line '   30 END' || fail "line 30 is not in the program"

type_line '*BYE'
wait_for_line 'EXIT 0' || fail "kvobasic did not end with status 0"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "editor in the terminal: all checks passed"
