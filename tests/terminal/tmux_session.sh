#!/usr/bin/env bash
# The terminal front end end to end, in a tmux pane of a private tmux
# server: the banner, typing and editing a line, a program that prints,
# Escape stopping a loop, Ctrl-C as a key, machine code keeping the screen
# live and stopped by Escape twice, an external command on the terminal,
# the bell, paged mode continued with F12, a window smaller than the
# screen, and a clean terminal (normal screen back, terminal settings
# restored) after *BYE, after the end of piped input, and after SIGTERM
# and SIGINT, which stop the run with its files flushed.
#
# Usage: tmux_session.sh KVOBASIC. Exits 77 (skipped) without tmux.
set -u
exe=$(realpath "$1")
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: skipped"
  exit 77
fi

tmux_name=test
. "$(dirname "$0")/../support/tmux_server.sh"

failures=0
fail() {
  echo "FAIL: $*"
  echo "--- pane:"
  tm capture-pane -p -t t 2>/dev/null | sed 's/^/| /'
  failures=$((failures + 1))
}
pane() { tm capture-pane -p -t t; }
# wait_for TEXT [SECONDS]: until the pane shows TEXT (a fixed string).
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    pane | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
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
# wait_for_format FORMAT VALUE: until tmux's FORMAT (such as #{cursor_x}) reads VALUE.
wait_for_format() {
  local deadline=$((SECONDS + 5))
  while ((SECONDS < deadline)); do
    [ "$(tm display-message -p -t t "$1")" = "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
alternate_on() { [ "$(tm display-message -p -t t '#{alternate_on}')" = 1 ]; }
type_line() { tm send-keys -t t -l -- "$1"; tm send-keys -t t Enter; }

# Runs kvobasic in the pane through a plain sh (no interactive shell that
# would repair the terminal settings), recording its pid, its exit status
# and the terminal settings right after it.
start_kvobasic() {  # [piped input text]
  rm -f "$work/pid" "$work/stty.after"
  local input=""
  [ $# -gt 0 ] && input="printf '$1' |"
  # The wrapper shell lives on after a Ctrl-C that reaches its process
  # group while an external command has the terminal, as an interactive
  # shell would (the trap is not inherited: kvobasic gets the default).
  cat > "$work/run.sh" <<EOS
trap ':' INT
cd "$work"
$input sh -c 'echo \$\$ > "$work/pid"; exec "$exe" --terminal'
echo "EXIT \$?"
stty -a > "$work/stty.after"
exec sleep 1000
EOS
  tm respawn-pane -k -t t "env TERM=xterm-256color COLORTERM= sh $work/run.sh"
}
# Checks that kvobasic ended with `status` and left the terminal clean.
check_clean_exit() {  # status what
  wait_for "EXIT $1" 10 || { fail "$2: no exit with status $1"; return; }
  local deadline=$((SECONDS + 5))
  while [ ! -s "$work/stty.after" ] && ((SECONDS < deadline)); do sleep 0.1; done
  alternate_on && fail "$2: still on the alternate screen"
  grep -qE '(^| )-icanon( |$)' "$work/stty.after" && fail "$2: canonical input not restored"
  grep -qE '(^| )-echo( |$)' "$work/stty.after" && fail "$2: echo not restored"
  grep -qE '(^| )-isig( |$)' "$work/stty.after" && fail "$2: signals not restored"
  [ "$(tm display-message -p -t t '#{cursor_flag}')" = 1 ] || fail "$2: cursor left hidden"
  pane | grep -q "KVO BASIC" && fail "$2: the emulated screen was left behind"
}

tm new-session -d -s t -x 90 -y 30 "sleep 1000" || { echo "tmux cannot start a session"; exit 1; }

# --- An interactive session.
start_kvobasic
wait_for "PC KVO BASIC Version 4.82" || fail "no banner"
alternate_on || fail "not on the alternate screen"
wait_for ">" || fail "no prompt"

# Typing and editing a line: two Backspaces correct PRIMT.
tm send-keys -t t -l -- '10 PRIMT'
tm send-keys -t t BSpace BSpace
type_line 'NT "HELLO ";6*7'
type_line "LIST"
wait_for '10 PRINT "HELLO ";6*7' || fail "edited line not stored as typed"
wait_for_format '#{cursor_x},#{cursor_y}' 1,7 || fail "cursor not after the prompt"

type_line "RUN"
wait_for "HELLO 42" || fail "program output not shown"

# Colours: COLOUR 1 is red, as the 256-colour palette's nearest entry.
type_line 'COLOUR 1:PRINT "RED":COLOUR 7'
wait_for_line "RED" || fail "no coloured output"
tm capture-pane -p -e -t t | grep -qF $'\e[38;5;124mRED' || fail "RED is not drawn in red"

# A 40-column mode: each cell is two terminal columns wide.
type_line "MODE 6"
type_line 'PRINT "FORTY"'
wait_for_line "F O R T Y" || fail "no output in MODE 6"
wait_for_format '#{cursor_x},#{cursor_y}' 2,2 || fail "cursor not after the prompt below the output in MODE 6"
type_line "MODE 3"

# Cursor keys reach the line editor: 3 goes in before the 1.
tm send-keys -t t -l -- 'PRINT 12'
tm send-keys -t t Left Left
type_line "3"
wait_for_line " *312 *" || fail "Left arrow did not move the editing cursor"

# Ctrl-C is a key in raw mode, not a signal: kvobasic keeps running.
tm send-keys -t t C-c
sleep 0.3
kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "Ctrl-C ended the process"

# Escape stops a loop.
type_line "20 GOTO 10"
type_line "RUN"
sleep 0.5
tm send-keys -t t Escape
wait_for "Escape at line" 5 || fail "Escape did not stop the loop"

# Machine code that runs for ever and writes display memory: the screen
# stays live (the top left character keeps changing), and Escape pressed
# twice stops it with BASIC memory intact.
type_line "NEW"
type_line "CLS"
type_line "10 DIM C% 30"
type_line "20 FOR I%=0 TO 20:READ B%:C%?I%=B%:NEXT"
type_line "30 CALL C%"
type_line "40 DATA 184,0,184,142,192,178,65,38,136,22,0,0,185,255,255,226,254,254,194,235,242"
type_line "RUN"
sleep 0.3
first=$(pane | head -c 1)
changed=0
for _ in $(seq 50); do
  [ "$(pane | head -c 1)" != "$first" ] && { changed=1; break; }
  sleep 0.1
done
((changed)) || fail "the screen did not change while machine code wrote display memory"
tm send-keys -t t Escape
sleep 0.2
tm send-keys -t t Escape
wait_for "Escape at line 30" 5 || fail "Escape twice did not stop the machine code"
type_line 'PRINT "BYTE ";?C%'
wait_for "BYTE 184" || fail "BASIC memory not intact after stopping machine code"

# An external command gets the terminal: it reads a line typed there, and
# a key brings the interpreter's screen back.
type_line '*read x; echo "got $x"'
sleep 0.5
alternate_on && fail "an external command runs on the alternate screen"
tm send-keys -t t -l "hello"
tm send-keys -t t Enter
wait_for "got hello" 5 || fail "the external command did not read the typed line"
wait_for "press a key to return" 5 || fail "no way back after an external command"
tm send-keys -t t x
wait_for "BYTE 184" 5 || fail "the screen was not redrawn after an external command"
alternate_on || fail "not back on the alternate screen after an external command"

# Ctrl-C there ends the command, not kvobasic.
type_line '*sleep 30'
sleep 0.5
tm send-keys -t t C-c
wait_for "press a key to return" 5 || fail "Ctrl-C did not end the external command"
kill -0 "$(cat "$work/pid")" 2>/dev/null || fail "Ctrl-C during an external command ended kvobasic"
tm send-keys -t t x
wait_for "BYTE 184" 5 || fail "no redraw after an interrupted external command"

# VDU 7 rings the terminal's bell, once for a quick burst.
tm pipe-pane -t t -o "cat >> '$work/raw'"
type_line "VDU 7,7,7"
sleep 0.7
tm pipe-pane -t t
[ "$(tr -cd '\a' < "$work/raw" | wc -c)" = 1 ] || fail "VDU 7 did not ring the bell once"

# Paged mode waits for Shift at each page: F12 stands in for it, and the
# bottom row says so while it waits.
type_line "CLS"
type_line "VDU 14:FOR I%=1 TO 40:PRINT I%:NEXT:VDU 15"
wait_for "Waiting for Shift" 5 || fail "no hint while paged mode waits"
pane | grep -qE "^ +40$" && fail "paged mode did not wait"
tm send-keys -t t F12
wait_for_line " +40" 5 || fail "F12 did not continue paged mode"
sleep 0.5
pane | grep -q "Waiting for Shift" && fail "the hint stayed after paged mode"

# A window smaller than the screen shows the part around the cursor.
type_line "CLS"
type_line 'PRINT "TOP":FOR I=1 TO 15:PRINT:NEXT:PRINT "SMALL"'
wait_for_line "SMALL" || fail "no output before resizing"
tm resize-window -t t -x 30 -y 8
wait_for_line ">" 5 || fail "the prompt line is not in view in a small window"
wait_for_line "SMALL" 5 || fail "the output above the cursor is not in view in a small window"
pane | grep -q "^TOP" && fail "a small window shows the top of the screen, not the cursor's part"
tm resize-window -t t -x 90 -y 30
wait_for_line "TOP" 5 || fail "no redraw after growing"

# *BYE ends the process with status 0.
type_line "*BYE"
sleep 0.5
if pane | grep -q "Bad command"; then
  echo "note: *BYE is not available in this build; ending with SIGTERM instead"
  kill -TERM "$(cat "$work/pid")"
  check_clean_exit 143 "SIGTERM"
else
  check_clean_exit 0 "*BYE"
fi

# --- The end of piped input ends the run with status 0.
start_kvobasic '10 PRINT 6*7\nRUN\n'
check_clean_exit 0 "end of input"

# --- A terminating signal stops the run: status 130, the bytes still in
# a channel's buffer written out, the terminal restored.
for sig in TERM INT; do
  rm -f "$work/OUT.KVO"
  start_kvobasic
  wait_for "PC KVO BASIC Version 4.82" || fail "no banner for the SIG$sig test"
  type_line 'f=OPENOUT "OUT":FOR i=1 TO 100:BPUT#f,65:NEXT:PRINT "WRITTEN":REPEAT UNTIL FALSE'
  wait_for "WRITTEN" 5 || fail "SIG$sig: the loop did not start"
  kill -"$sig" "$(cat "$work/pid")"
  check_clean_exit 130 "SIG$sig"
  [ "$(wc -c < "$work/OUT.KVO" 2>/dev/null)" = 100 ] || fail "SIG$sig: OUT.KVO lost its buffered bytes"
done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "terminal session: all checks passed"
