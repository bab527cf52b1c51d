# Sourced by the tests that drive kvobasic in tmux: a scratch directory
# ($work) and a private tmux server (tm runs tmux against it), both removed
# at exit. Set tmux_name before sourcing; a test with more to undo at exit
# defines more_cleanup.
work=$(mktemp -d)
sock="kvo-${tmux_name:-test}-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1
  if declare -F more_cleanup >/dev/null; then more_cleanup; fi
  rm -rf "$work"
}
trap cleanup EXIT
