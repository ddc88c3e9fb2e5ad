#!/usr/bin/env bash
# Closing the real window while a large file is being converted ends the program promptly and
# leaves nothing on the Desktop, not even the temporary file of the result under way. On a
# machine of two cores or more the table is planned and produced on several threads.
#   close_during_run.sh PROGRAM MAKE_TABLE CLOSE_WINDOW
set -euo pipefail
program=$1
make_table=$2
close_window=$3
source "$(dirname "$0")/session.sh"

# A copy of the program whose Samples folder holds one large table.
mkdir -p "$work/bin/Samples"
cp "$program" "$work/bin/tabulon"
"$make_table" 400000 50 "$work/bin/Samples/large.csv"

start_display
start_program "$work/bin/tabulon"
load_samples
click_start_converting

# Close as soon as the result's temporary file shows, well before the write can end.
writing() { compgen -G "$desktop/.large.csv.*" >/dev/null; }
deadline=$((SECONDS + 120))
until writing; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the result was never being written"
  sleep 0.005
done
"$close_window" "$window"
closed_at=$(date +%s%N)
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 10 ended || fail "the program still runs 10 s after its window was closed"
took=$((($(date +%s%N) - closed_at) / 1000000))
wait "$program_pid" || true
[ -z "$(ls -A "$desktop")" ] || fail "the Desktop holds $(ls -A "$desktop" | tr '\n' ' ')"
echo "PASS: the program ended within ${took} ms of the close and left the Desktop empty"
