#!/usr/bin/env bash
# A person's session in a real window: start Tabulon under Xvfb with a fresh home, load the
# samples, answer No, start converting, close "Done." and the box naming the sample of ragged
# rows, and check the Desktop folder's files.
#   convert_samples.sh PROGRAM TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
program=$1
reference=$2
shots=$3
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"
rm -f "$shots"/e2e-*.png

start_display
start_program "$program"

load_samples
import -window root "$shots/e2e-samples-loaded.png"

click_start_converting
close_done "$shots/e2e-done.png"
# ragged-rows.csv has rows of different lengths, which the standard CSV reading keeps aligned.
close_hint "$shots/e2e-standard-csv-hint.png"

samples="$(dirname "$program")/Samples"
expected="$work/expected"
mkdir -p "$expected"
for sample in "$samples"/*; do
  name=$(basename "$sample")
  "$reference" "$sample" "$expected/$name" ","
  [ -f "$expected/$name" ] || continue
  [ -f "$desktop/$name" ] || fail "$name is not on the Desktop"
  cmp "$expected/$name" "$desktop/$name" || fail "$name differs from the engine's result"
done
[ "$(ls -A "$desktop")" = "$(ls -A "$expected")" ] ||
  fail "the Desktop holds $(ls -A "$desktop" | tr '\n' ' ')"
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: $(ls "$desktop" | wc -l) transposed samples on the Desktop; screenshots in $shots"
