#!/usr/bin/env bash
# A batch spread over parallel jobs with GNU parallel, as over several machines: each file
# converts on its own, so the results are those of one run over the whole batch, byte for byte.
#   convert_in_parallel.sh PROGRAM MAKE_TABLE
set -euo pipefail
program=$1
make_table=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/home" "$work/config" "$work/data" "$work/one" "$work/each" "$work/groups"
# Each job starts the program as a script on another machine would: no display, its own home.
run=$work/run
printf '#!/bin/bash\nexec env -u DISPLAY -u WAYLAND_DISPLAY HOME=%q XDG_CONFIG_HOME=%q %q "$@"\n' \
  "$work/home" "$work/config" "$program" >"$run"
chmod +x "$run"

cd "$work/data"
for shape in "1 1" "2 3" "40 7" "7 40" "300 2" "2 300"; do
  read -r lines fields <<<"$shape"
  "$make_table" "$lines" "$fields" "table-${lines}x$fields.csv"
  "$make_table" "$lines" "$fields" "short-first-${lines}x$fields.csv" 1
done
for n in $(seq 1 20); do
  printf 'name,value %s\r\nx,%s\nragged\n\xe9,\xc3\xa9,more\n' "$n" "$n" >"small $n.csv"
done
: >empty.csv
files=(*)

"$run" --output ../one "${files[@]}" || fail "one run over the batch exited $?"
# One file per job, and many files per job.
parallel --will-cite -j 4 "$run" --output ../each {} ::: "${files[@]}" ||
  fail "a job of one file failed"
parallel --will-cite -j 4 -X "$run" --output ../groups ::: "${files[@]}" ||
  fail "a job of many files failed"

[ -n "$(ls -A ../one)" ] || fail "one run wrote nothing"
diff -r ../one ../each || fail "one file per job differs from one run"
diff -r ../one ../groups || fail "many files per job differ from one run"

# A failing file fails its job, and parallel's exit status counts it.
mkdir ../each-failing
mkdir "../each-failing/small 1.csv"
status=0
parallel --will-cite -j 4 "$run" --output ../each-failing {} ::: "${files[@]}" 2>/dev/null ||
  status=$?
[ "$status" = 1 ] || fail "parallel exited $status for one failing job"
echo "PASS: the batch spread over parallel jobs gave one run's results"
