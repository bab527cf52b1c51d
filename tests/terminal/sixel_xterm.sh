#!/usr/bin/env bash
# A graphics mode through a sixel terminal: xterm as a VT340 under Xvfb,
# automatic detection of its image protocol, and a screenshot of the
# window compared with the frame kvobasic saves with --png.
#
# Usage: sixel_xterm.sh KVOBASIC. Exits 77 (skipped) without Xvfb, xterm,
# xdotool or ImageMagick.
set -u
exe=$(realpath "$1")
for tool in Xvfb xterm xdotool import compare convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
display=":$((100 + $$ % 800))"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

program='MODE 1:GCOL 0,129:CLG:GCOL 0,2:MOVE 0,0:DRAW 1279,1023:MOVE 0,500:DRAW 1279,500:COLOUR 130:COLOUR 1:PRINT "HELLO":COLOUR 128'
printf '%s\n' "$program" > "$work/program.keys"
(cd "$work" && "$exe" --headless --virtual-clock --png frame.png < program.keys > /dev/null) || { echo "FAIL: no frame"; exit 1; }

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xterm -ti vt340 -geometry 80x27 -fa Monospace -fs 10 -title kvo-sixel \
  -e env TERM=xterm "$exe" --terminal >/dev/null 2>&1 &
pids+=($!)
window=""
for _ in $(seq 50); do
  window=$(xdotool search --name kvo-sixel 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no xterm window"; exit 1; }
sleep 1.5
xdotool type --delay 10 "$program" 2>/dev/null
xdotool key Return 2>/dev/null
sleep 2
import -window "$window" "$work/shot.png"

# The picture is what remains once the window's white background is trimmed.
convert "$work/shot.png" -fuzz 2% -trim +repage -resize '160x100!' "$work/picture.png"
convert "$work/frame.png" -resize '160x100!' "$work/expected.png"
error=$(compare -metric RMSE "$work/picture.png" "$work/expected.png" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
if awk -v e="$error" 'BEGIN { exit !(e < 0.15) }'; then
  echo "sixel picture matches the frame (RMSE $error)"
  exit 0
fi
echo "FAIL: the terminal's picture differs from the frame (RMSE $error)"
exit 1
