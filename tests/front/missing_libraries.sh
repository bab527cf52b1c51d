#!/usr/bin/env bash
# A run on a machine without the optional libraries (dlopen made to fail for
# them by a preloaded library) goes on as a build without them: --version
# lists none, the window is refused with the reason, --png is refused, sound
# asked for is reported missing, and a graphics mode in the terminal is
# still drawn, as symbols (half blocks), also when an image protocol was
# asked for.
#
# Usage: missing_libraries.sh KVOBASIC HIDE_LIBRARY. The terminal part is
# skipped without tmux.
set -u
exe=$(realpath "$1")
hide=$(realpath "$2")
tmux_name=missing
. "$(dirname "$0")/../support/tmux_server.sh"
cd "$work" || exit 1
# The sanitizers' runtime must come first among the libraries otherwise.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
run() { LD_PRELOAD="$hide" "$exe" "$@"; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

run --version > out.txt || fail "--version ended with $?"
grep -qx 'optional features: none' out.txt || fail "--version says: $(cat out.txt)"

# Each case: the command line's arguments, the input typed, the exit status
# wanted, and text wanted on standard error.
check() {
  local args=$1 input=$2 status=$3 message=$4
  # shellcheck disable=SC2086
  printf '%s\n' "$input" | DISPLAY=:kvo-none run $args > out.txt 2> err.txt
  local got=$?
  [ $got -eq "$status" ] || fail "$args: exit status $got, not $status ($(cat err.txt))"
  grep -qF -- "$message" err.txt || fail "$args: standard error lacks '$message': $(cat err.txt)"
}
check "--window" "PRINT 1" 1 "cannot open SDL2"
check "--headless --png shot.png" "PRINT 1" 2 "--png needs libpng: cannot open libpng"
check "--headless --audio" "SOUND 1,-15,52,6" 0 "no audio"
[ -e shot.png ] && fail "--png wrote a file"

if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the terminal part is skipped"
  [ $failures -eq 0 ] && echo "all passed"
  exit $((failures > 0))
fi
pane_has() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    tm capture-pane -p -t "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Lines across a coloured screen: the cells they cross show half blocks.
for graphics in symbols sixel; do
  tm new-session -d -s "$graphics" -x 90 -y 30 \
    "LD_PRELOAD='$hide' '$exe' --terminal --no-audio --terminal-graphics=$graphics; echo status \$?; sleep 100" ||
    { echo "tmux cannot start"; exit 1; }
  pane_has "$graphics" '>' || fail "$graphics: no prompt"
  tm send-keys -t "$graphics" -l -- 'MODE 1:GCOL 0,129:CLG:GCOL 0,2:MOVE 0,0:DRAW 1279,1023:MOVE 0,500:DRAW 1279,500'
  tm send-keys -t "$graphics" Enter
  pane_has "$graphics" '▀' || fail "$graphics: the graphics mode is not drawn"
  tm send-keys -t "$graphics" -l -- '*BYE'
  tm send-keys -t "$graphics" Enter
  pane_has "$graphics" 'status 0' || fail "$graphics: the terminal run did not end cleanly"
done

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
