#!/usr/bin/env bash
# The Input frame in a real window: a file of quoted commas converted by the plain rules (the
# box after "Done." names it) and then as standard CSV (no such box), each result byte for byte;
# then a new start takes the stored choice up and reads a file of semicolons chosen by keyboard.
#   convert_reading_modes.sh PROGRAM TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
program=$1
reference=$2
shots=$3
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

start_display
data="$work/data"
mkdir -p "$data"
printf 'name,city\r\n"Smith, J",Oslo\r\n"Doe, ""Jr""","Rome\nItaly"\r\n' >"$data/quoted.csv"
printf 'a;"b;c"\n1;2\n' >"$data/semicolons.csv"
settings="$HOME/.config/Vantolske.ini"
stored() { grep -qxF "$1" "$settings"; }

# The Input frame's controls in window pixels.
click_standard_csv() { click_control 304 455 216 17; }
click_separator() { click_control 92 451 167 25; }

start_program "$program" "$data/quoted.csv"
click_start_converting
close_done
close_hint "$shots/e2e-plain-rules-hint.png"
expect_results "$reference" "," "$desktop" "$data/quoted.csv"

click_standard_csv
wait_for 20 stored "Standard%20CSV=True" || fail "the standard CSV mode was not stored"
import -window root "$shots/e2e-standard-csv-checked.png"
click_start_converting
close_done
expect_no_box_after_done "a box followed Done. though the files were read as standard CSV"
cmp "$desktop/quoted.csv" <(printf 'name,"Smith, J","Doe, ""Jr"""\r\ncity,Oslo,"Rome\nItaly"\r\n') ||
  fail "quoted.csv as standard CSV: $(od -c "$desktop/quoted.csv")"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
rm -f "$desktop"/*
start_program "$program" "$data/semicolons.csv"
click_separator
sleep 0.5 # the list of separators opens
xdotool key Down Return
wait_for 20 grep -q '^Input%20Separator=";"$' "$settings" ||
  fail "the separator was not stored: $(cat "$settings")"
click_start_converting
close_done
expect_no_box_after_done "a box followed Done. for a file of semicolons read as standard CSV"
cmp "$desktop/semicolons.csv" <(printf 'a,1\r\nb;c,2\r\n') ||
  fail "semicolons.csv as standard CSV: $(od -c "$desktop/semicolons.csv")"
[ "$(ls -A "$desktop")" = "semicolons.csv" ] || fail "the Desktop holds $(ls -A "$desktop")"
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: the plain rules with their hint and standard CSV, comma and semicolon; screenshots in" \
  "$shots"
