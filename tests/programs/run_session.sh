#!/usr/bin/env bash
# Runs one typed session: NAME.keys is typed headless with the virtual
# clock in a fresh scratch directory, and standard output is compared with
# NAME.out. The start-up banner (its first four lines) may be left out of
# NAME.out: it is then dropped from the output before the comparison.
# Optional companions:
#   NAME.args    extra command-line arguments (one line)
#   NAME.files/  files copied into the scratch directory first
#   NAME.screen  expected final text screen (--screen)
#   NAME.check   a shell script run in the scratch directory afterwards
#   NAME.status  the expected exit status (one number; 0 without it)
set -u
exe=$1; keys=$2
dir=$(dirname "$keys"); name=$(basename "$keys" .keys)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
[ -d "$dir/$name.files" ] && cp -r "$dir/$name.files/." "$work/"
args=(); [ -f "$dir/$name.args" ] && read -r -a args < "$dir/$name.args"
screen=(); [ -f "$dir/$name.screen" ] && screen=(--screen "$work/.screen")
expected_status=0; [ -f "$dir/$name.status" ] && read -r expected_status < "$dir/$name.status"
cd "$work"
timeout 60 "$exe" --headless --virtual-clock --keys "$keys" "${screen[@]}" "${args[@]}" < /dev/null > "$work/.out" 2> "$work/.err"
status=$?

is_banner() { head -n 1 "$1" | grep -q '^PC KVO BASIC Version' && sed -n 3p "$1" | grep -q '^kvobasic: written'; }
if ! is_banner "$dir/$name.out" && is_banner "$work/.out"; then
  tail -n +5 "$work/.out" > "$work/.out-without-banner"
  mv "$work/.out-without-banner" "$work/.out"
fi

fail=0
if ! diff -u "$dir/$name.out" "$work/.out"; then echo "transcript differs"; fail=1; fi
if [ -f "$dir/$name.screen" ] && ! diff -u "$dir/$name.screen" "$work/.screen"; then echo "screen differs"; fail=1; fi
if [ -f "$dir/$name.check" ] && ! bash "$dir/$name.check"; then echo "check failed"; fail=1; fi
if [ "$status" -ne "$expected_status" ]; then echo "exit status $status, not $expected_status"; cat "$work/.err"; fail=1; fi
exit $fail
