#!/usr/bin/env bash
# The optional libraries (SDL2, libchafa with GLib, libpng, and what they
# pull in) are opened only by a run that needs them: a headless run, and a
# terminal run in text modes that makes no sound, map none of them; in the
# terminal a graphics mode opens libchafa and the first sound SDL2 (when
# this build has them), and --png writes its picture. Each running kvobasic's /proc/PID/maps is read while it waits
# for a key.
#
# Usage: optional_libraries.sh KVOBASIC. The terminal part is skipped
# without tmux.
set -u
exe=$(realpath "$1")
tmux_name=libs
. "$(dirname "$0")/../support/tmux_server.sh"
more_cleanup() { exec 3>&- 2>/dev/null; }
cd "$work" || exit 1

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# The optional libraries and their own dependencies, as file names in maps.
optional='lib(SDL2|chafa|glib-2\.0|png16|X11|xcb|asound|pulse|vorbis|systemd|gcrypt|dbus)'
# mapped PID: the optional libraries the process has mapped, one a line.
mapped() { grep -oE "/[^ ]*${optional}[^/ ]*$" "/proc/$1/maps" | sort -u; }
# wait_for FILE TEXT: until FILE holds TEXT (a fixed string), 10 s at most.
wait_for() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# wait_mapped PID NAME: until the process has mapped NAME, 10 s at most.
wait_mapped() {
  local deadline=$((SECONDS + 10))
  until mapped "$1" | grep -q "$2"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
built_with() { "$exe" --version | grep -q "$1"; }

# --- Headless, also with sound in auto mode: the keys come from a pipe
# that stays open until the maps are read.
mkfifo keys
"$exe" --headless < keys > out.txt 2>&1 &
pid=$!
exec 3> keys
echo 'PRINT 6*7' >&3
if wait_for out.txt 42; then
  libs=$(mapped $pid)
  [ -z "$libs" ] || fail "a headless run maps: $libs"
else
  fail "the headless run printed nothing: $(cat out.txt)"
fi
exec 3>&-
wait $pid || fail "the headless run ended with $?"

# --- --png: libpng opened for the picture at the end.
if built_with png; then
  echo 'MODE 1:GCOL 0,1:MOVE 0,0:DRAW 1279,1023' | "$exe" --headless --png shot.png > /dev/null 2>&1 ||
    fail "--png ended with $?"
  [ "$(head -c 8 shot.png 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "--png wrote no PNG file"
fi

# --- The terminal: nothing mapped in text modes; libchafa once a graphics
# mode is shown.
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: the terminal part is skipped"
  [ $failures -eq 0 ] && echo "all passed"
  exit $((failures > 0))
fi
# Sound is on by default in the terminal (SDL's dummy driver plays it here).
tm new-session -d -s t -x 90 -y 30 "SDL_AUDIODRIVER=dummy exec '$exe' --terminal" || { echo "tmux cannot start"; exit 1; }
pane_has() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    tm capture-pane -p -t t | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}
pid=$(tm display-message -p -t t '#{pane_pid}')
if pane_has '>'; then
  tm send-keys -t t -l -- 'PRINT 6*7'
  tm send-keys -t t Enter
  pane_has 42 || fail "the terminal run printed nothing"
  libs=$(mapped "$pid")
  [ -z "$libs" ] || fail "a terminal run in text modes maps: $libs"
  if built_with "terminal graphics"; then
    tm send-keys -t t -l -- 'MODE 1:GCOL 0,1:MOVE 0,0:DRAW 1279,1023'
    tm send-keys -t t Enter
    wait_mapped "$pid" libchafa || fail "a graphics mode in the terminal did not open libchafa"
  fi
  if built_with sound; then
    tm send-keys -t t -l -- 'SOUND 1,-15,52,6'
    tm send-keys -t t Enter
    wait_mapped "$pid" libSDL2 || fail "a sound in the terminal did not open SDL2"
  fi
else
  fail "the terminal run shows no prompt"
fi

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
