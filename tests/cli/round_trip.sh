#!/usr/bin/env bash
# Listing round trips: the program each typed session leaves in memory is
# saved, listed with --list and tokenised again with --tokenise; the
# result must be the saved file byte for byte.
#
# Usage: round_trip.sh KVOBASIC PROGRAMS_DIR
set -u
exe=$(realpath "$1"); programs=$(realpath "$2")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0; compared=0
for keys in "$programs"/*.keys; do
  name=$(basename "$keys" .keys)
  run="$work/$name"; mkdir -p "$run"
  [ -d "$programs/$name.files" ] && cp -r "$programs/$name.files/." "$run/"
  args=(); [ -f "$programs/$name.args" ] && read -r -a args < "$programs/$name.args"
  # Escape first ends whatever the session left waiting (AUTO, INPUT).
  (cd "$run" && printf '\033\nSAVE "RTRIP"\n' |
    timeout 60 "$exe" --headless --virtual-clock --keys "$keys" "${args[@]}" > /dev/null 2>&1)
  saved="$run/RTRIP.KVO"
  [ -f "$saved" ] && [ "$(stat -c %s "$saved")" -gt 3 ] || continue
  compared=$((compared + 1))
  if ! "$exe" --list "$saved" > "$run/listing.bas" ||
     ! "$exe" --tokenise "$run/listing.bas" "$run/again.kvo" ||
     ! cmp -s "$saved" "$run/again.kvo"; then
    echo "FAIL: $name does not survive a listing"
    cmp -l "$saved" "$run/again.kvo" | head -5
    failures=$((failures + 1))
  fi
done
echo "$compared programs through a listing, $failures failed"
[ "$compared" -gt 0 ] && [ "$failures" -eq 0 ]
