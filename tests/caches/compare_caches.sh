#!/usr/bin/env bash
# Runs a typed session twice, with the interpreter's caches on and with
# KVO_NO_CACHE=1, then saves all 64 KiB of BASIC memory, and compares the
# two transcripts and the two memory images byte for byte. A .keys file or
# a program file (NAME.bas, typed as a listing followed by RUN) is accepted.
#   compare_caches.sh KVOBASIC FILE
set -u
exe=$(realpath "$1"); input=$(realpath "$2")
work=${KEEP_DIR:-$(mktemp -d)}; [ -z "${KEEP_DIR:-}" ] && trap 'rm -rf "$work"' EXIT
keys=$work/session.keys
case "$input" in
  *.bas) { cat "$input"; echo RUN; } > "$keys" ;;
  *) cat "$input" > "$keys" ;;
esac
printf '\n*SAVE MEMLO 0 +8000\n*SAVE MEMHI 8000 +8000\n' >> "$keys"

# A typed session's companions, as run_session.sh takes them.
src=$(dirname "$input"); name=$(basename "$input" .keys)
args=(); [ -f "$src/$name.args" ] && read -r -a args < "$src/$name.args"

run() {  # run DIR [env assignments...]
  local dir=$1; shift
  mkdir -p "$dir"
  [ -d "$src/$name.files" ] && cp -r "$src/$name.files/." "$dir/"
  (cd "$dir" && env "$@" timeout 60 "$exe" --headless --virtual-clock --keys "$keys" "${args[@]}" < /dev/null > out 2> err)
  echo $? > "$dir/status"
}
run "$work/cached" KVO_NO_CACHE=0
run "$work/plain" KVO_NO_CACHE=1

fail=0
for f in out status MEMLO.KVO MEMHI.KVO; do
  [ -e "$work/cached/$f" ] || [ -e "$work/plain/$f" ] || continue
  if ! cmp -s "$work/cached/$f" "$work/plain/$f"; then
    echo "$(basename "$input"): $f differs with the caches on and off"
    [ "$f" = out ] || [ "$f" = status ] && diff -u "$work/plain/$f" "$work/cached/$f" | head -40
    [ "$f" = MEMLO.KVO ] || [ "$f" = MEMHI.KVO ] && cmp -l "$work/plain/$f" "$work/cached/$f" | head -20
    fail=1
  fi
done
# A session may end the interpreter itself (*BYE): then only the transcripts
# are compared. A program must always get to the saves.
if [ ! -s "$work/cached/MEMLO.KVO" ] && [ "${input%.bas}" != "$input" ]; then
  echo "no memory image was saved"; tail -5 "$work/cached/out"; fail=1
fi
exit $fail
