#!/usr/bin/env bash
# Closing the real window during a run ends the program promptly and leaves no temporary file
# on the Desktop. With one large table (the default) the close comes while its result is being
# written, planned and produced on several threads on a machine of two cores or more, and the
# Desktop is left empty. With "many" small files it comes amid them: the results written
# before it stay, the rest never come.
#   close_during_run.sh PROGRAM MAKE_TABLE CLOSE_WINDOW [many]
set -euo pipefail
program=$1
make_table=$2
close_window=$3
samples=${4:-large}
source "$(dirname "$0")/session.sh"

# A copy of the program whose Samples folder holds the tables.
mkdir -p "$work/bin/Samples"
cp "$program" "$work/bin/tabulon"
if [ "$samples" = many ]; then
  files=6000
  for ((i = 0; i < files; i++)); do
    printf 'a%d,b,c\n1,2,3\n4,5,6\n' "$i" >"$work/bin/Samples/s$i.csv"
  done
  # The program records every sample before its window shows: slow in the sanitizer build,
  # where writing the long record into the settings file took 45-95 s on a busy VM.
  start_seconds=200
  # Past the first results, with most of the run still to come.
  under_way() { [ "$(find "$desktop" -name 's*.csv' | wc -l)" -ge 300 ]; }
else
  "$make_table" 400000 50 "$work/bin/Samples/large.csv"
  under_way() { compgen -G "$desktop/.large.csv.*" >/dev/null; }
fi

start_display
start_program "$work/bin/tabulon"
load_samples
click_start_converting

# Close once the run is under way, well before it can end.
deadline=$((SECONDS + 120))
until under_way; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the run never got under way"
  sleep 0.005
done
"$close_window" "$window"
closed_at=$(date +%s%N)
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 10 ended || fail "the program still runs 10 s after its window was closed"
took=$((($(date +%s%N) - closed_at) / 1000000))
wait "$program_pid" || true
left=$(find "$desktop" -mindepth 1 -name '.*' -printf '%f ')
[ -z "$left" ] || fail "the Desktop holds $left"
results=$(find "$desktop" -mindepth 1 | wc -l)
if [ "$samples" = many ]; then
  [ "$results" -lt "$files" ] || fail "all $files files were converted: the close came too late"
  for result in "$desktop"/s*.csv; do
    name=${result##*/}
    expected="a${name:1:-4},1,4\r\nb,2,5\r\nc,3,6\r\n"
    [ "$(cat "$result")" = "$(printf "$expected")" ] || fail "$name holds $(od -c "$result" | head)"
  done
else
  [ "$results" -eq 0 ] || fail "the Desktop holds $(ls -A "$desktop" | tr '\n' ' ')"
fi
echo "PASS: the program ended within ${took} ms of the close, $results results, no temporary file"
