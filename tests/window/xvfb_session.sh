#!/usr/bin/env bash
# The window end to end under Xvfb: keys sent with xdotool reach GET with
# the codes the key script gives them headless, pasting types text, the
# window's picture equals --png, and closing the window ends kvobasic with
# status 0. Skipped (77) without Xvfb, xdotool, ImageMagick or a window.
set -u
exe=$1; closer=$2
for tool in Xvfb xdotool import compare convert; do command -v $tool >/dev/null || { echo "no $tool"; exit 77; }; done
[ -x "$closer" ] || { echo "no close helper"; exit 77; }
work=$(mktemp -d)
xvfb_pid=
# KVO_KEEP=DIR keeps the screenshots and files of the run there.
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; [ -n "${KVO_KEEP:-}" ] && cp -r "$work/." "$KVO_KEEP"; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 77; }
export DISPLAY=":$(head -1 "$work/display")"
cd "$work"
# Under the sanitizers: the GL and X libraries SDL loads leave allocations
# at exit that are none of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# Each key's GET codes go into a file as bytes, until Return.
program='MODE 1:VDU 23,1,0;0;0;0;:F=OPENOUT "K.TXT":REPEAT A=GET:BPUT#F,A:UNTIL A=13:CLOSE#F:PRINT "DONE"'
keys=(F1 shift+F1 Up Down ctrl+Right alt+a ctrl+c Tab BackSpace KP_Add KP_Enter)
names='{F1}{S-F1}{UP}{DOWN}{C-RIGHT}{A-A}{C-C}{TAB}{BS}+{RET}'
printf '%s\n%s\n' "$program" "$names" > script.keys
mkdir headless && (cd headless && "$exe" --headless --virtual-clock --keys ../script.keys </dev/null >/dev/null)

"$exe" --window --png shown.png </dev/null >out.txt 2>err.txt &
pid=$!
win=
for _ in $(seq 50); do win=$(xdotool search --name '^kvobasic' 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || { cat err.txt; kill $pid; echo "no window"; exit 1; }
# Waits up to 20 s for the file a command makes.
wait_for() { for _ in $(seq 200); do [ -e "$1" ] && return 0; sleep 0.1; done; echo "no $1"; return 1; }
sleep 0.5
xdotool type --delay 15 "$program"; xdotool key Return
for k in "${keys[@]}"; do xdotool key "$k"; done
fail=0
wait_for K.TXT || fail=1
# Pasting: the command typed on row 1 (after DONE) is selected with the
# mouse (40 columns of 16 pixels, rows of 16) and typed again with the
# middle button, so it runs twice; a click then clears the selection.
command='X%=X%+1:F=OPENOUT("X"+STR$X%):CLOSE#F'
xdotool type --delay 15 "$command"; xdotool key Return
wait_for X1.KVO || fail=1
sleep 0.3  # the window has the picture with the command by now
xdotool mousemove --window "$win" 20 24 mousedown 1 mousemove --window "$win" 60 24 \
  mousemove --window "$win" $(( ${#command} * 16 + 8 )) 24 mouseup 1
sleep 0.2; xdotool click 2; xdotool key Return
wait_for X2.KVO || { echo "the pasted command did not run again"; fail=1; }
xdotool mousemove --window "$win" 300 300 click 1
xdotool type --delay 15 'VDU 23,1,0;0;0;0;:F=OPENOUT "END":CLOSE#F'; xdotool key Return
wait_for END.KVO || fail=1
sleep 0.5  # and has drawn the last picture
cmp -s K.TXT headless/K.TXT || { echo "GET codes differ:"; od -An -tu1 K.TXT; od -An -tu1 headless/K.TXT; fail=1; }
import -window "$win" shot.png
"$closer" "$win"
wait $pid; status=$?
[ $status -eq 0 ] || { echo "exit status $status after closing"; cat err.txt; fail=1; }
size=$(identify -format '%wx%h' shot.png)
convert shown.png -filter point -resize "$size!" expected.png
diff=$(compare -metric AE shot.png expected.png null: 2>&1)
[ "$diff" = 0 ] || { echo "window and --png differ in $diff pixels"; fail=1; }
exit $fail
