#!/usr/bin/env bash
# make install's layout: the binary and the man page under DESTDIR/PREFIX,
# and the man page renders without warnings.
#
# Usage: install.sh BUILD_DIR
set -u
build=$1
dest=$(mktemp -d); trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
DESTDIR="$dest" cmake --install "$build" --prefix /opt/kvo > /dev/null || fail "cmake --install exits with $?"
[ -x "$dest/opt/kvo/bin/kvobasic" ] || fail "no binary in bin"
page=$(find "$dest/opt/kvo" -name kvobasic.1 | head -n 1)
[ -n "$page" ] && [[ "$page" == */man/man1/kvobasic.1 ]] || fail "no man page in man1 (found: $page)"
"$dest/opt/kvo/bin/kvobasic" --version > /dev/null || fail "the installed binary does not start"
if command -v man > /dev/null && [ -n "$page" ]; then
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man page warnings: $warnings"
  MANWIDTH=80 man -l "$page" 2> /dev/null | grep -q "EXIT STATUS" || fail "man page does not render"
fi
[ "$failures" -eq 0 ]
