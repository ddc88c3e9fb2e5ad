#!/usr/bin/env bash
# A person reorders the list by dragging in a real window. Two files of the same name in
# different folders are handed over on the command line, as a file manager's "Open With" does;
# only the first in the list converts, so the result shows which one the drag put first. On the
# way, a screenshot shows the hand pointer over a button, click point on the fingertip.
#   reorder_by_dragging.sh PROGRAM TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
program=$(realpath "$1")
reference=$2
shots=$3
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

start_display
mkdir -p "$work/first" "$work/second"
printf 'a,b\n1,2\n' >"$work/first/same.csv"
printf 'x,y,z\n7,8,9\n' >"$work/second/same.csv"
cd "$work"
start_program "$program" first/same.csv second/same.csv

# The hand over "Start Converting": the screen with the pointer drawn in is the screen without
# it plus the program's own hand image, placed by its click point (12, 1).
xdotool mousemove --window "$window" 100 378
sleep 0.5
import -window root "$work/no-pointer.png"
scrot -o -p "$shots/e2e-hand-over-button.png"
eval "$(xdotool getmouselocation --shell)"
convert "$(dirname "$program")/HAND-M.CUR[0]" "$work/hand.png"
convert "$work/no-pointer.png" "$work/hand.png" -geometry "+$((X - 12))+$((Y - 1))" -composite \
  "$work/expected.png"
differing=$(compare -metric AE -fuzz 20% "$work/expected.png" "$shots/e2e-hand-over-button.png" \
  null: 2>&1) || true
[ "$differing" -le 8 ] || fail "the pointer over the button is not the hand: $differing pixels differ"

# Rows of the list in window pixels: the second entry at 48, the first at 34. The second is
# dragged up over the first.
xdotool mousemove --window "$window" 100 48 mousedown 1
for y in 45 42 39 36 34; do
  sleep 0.05
  xdotool mousemove --window "$window" 100 "$y"
done
import -window root "$shots/e2e-dragging.png"
xdotool mouseup 1

click_start_converting
wait_for 60 box_open || fail "no message about the second file of the same name"
answer_box Return
close_done

"$reference" "$work/second/same.csv" "$work/expected.csv" ","
cmp "$work/expected.csv" "$desktop/same.csv" || fail "the first listed file was not the one dragged up"
[ "$(ls -A "$desktop")" = "same.csv" ] || fail "the Desktop holds $(ls -A "$desktop" | tr '\n' ' ')"
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: the dragged entry converted first; screenshots in $shots"
