#!/usr/bin/env bash
# A person drags entries of a forty-entry list slowly, a pixel a move, past the lower and the
# upper edge of the list's view, in a real window. Every result is written to a temporary file
# and renamed into place, so the order in which the results land on the Desktop is the list's
# order; it is read after each drag. Then, during a run, the list shows the hourglass before and
# after an entry is dragged, and a button held on an entry while the run ends is let go over the
# "Done." box: moves without a button must leave the list alone. On the way, the pointer jumps
# from a push button onto the list's header and scroll bar, where the hand must not stay.
#   reorder_long_list.sh PROGRAM MAKE_TABLE SCREENSHOT_FOLDER
set -euo pipefail
program=$(realpath "$1")
make_table=$(realpath "$2")
shots=$3
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

# The list's rows in window pixels: the first in view is centred at 34, every row 14 high, ten
# rows whole and the eleventh cut by the lower edge at 176; the header lies above 27.
row() { echo $((34 + 14 * ($1 - 1))); }
x=100

# Moves the pointer from one height to another a pixel a move; the pauses keep each move a move
# of its own.
slow_move() {
  local step=1 moves=()
  [ "$2" -ge "$1" ] || step=-1
  for y in $(seq "$1" "$step" "$2"); do
    moves+=(mousemove --window "$window" "$x" "$y" sleep 0.02)
  done
  xdotool "${moves[@]}"
}
# How many pixels of the pointer lie in a box placed relative to its click point: the screen
# with the pointer drawn in against the screen without it.
pointer_pixels() {
  sleep 0.3
  eval "$(xdotool getmouselocation --shell)"
  import -window root "$work/bare.png"
  scrot -o -p "$work/drawn.png"
  local box="${3}x${4}+$((X + $1))+$((Y + $2))"
  convert "$work/bare.png" -crop "$box" +repage "$work/bare-box.png"
  convert "$work/drawn.png" -crop "$box" +repage "$work/drawn-box.png"
  compare -metric AE -fuzz 10% "$work/bare-box.png" "$work/drawn-box.png" null: 2>&1 || true
}
# The hand's thumb and palm lie left of and below its fingertip; the arrow's never do.
hand_pixels() { pointer_pixels -10 4 8 24; }
# The hourglass turns around its middle; the arrow's tip is its click point.
hourglass_pixels() { pointer_pixels -10 -10 8 8; }

press() { xdotool mousemove --window "$window" "$x" "$1" mousedown 1; }
release() { xdotool sleep 0.1 mouseup 1; }
slow_drag() {
  press "$1"
  slow_move "$1" "$2"
}

start_display
inotifywait -m -e moved_to --format %f "$desktop" >"$work/landed" 2>"$work/inotify.log" &
pids+=($!)
wait_for 20 grep -qs "Watches established" "$work/inotify.log" || fail "inotifywait did not start"

# Converts the list and prints the names of its files in the order their results landed.
listed_order() {
  local count=$1 before
  before=$(wc -l <"$work/landed")
  click_start_converting
  close_done
  wait_for 20 test "$(wc -l <"$work/landed")" -ge $((before + count)) ||
    fail "only $(($(wc -l <"$work/landed") - before)) of $count results landed"
  tail -n +$((before + 1)) "$work/landed" | head -n "$count" | sed 's/\.csv$//' | paste -sd' '
}
expect_order() {
  local what=$1 expected=$2 count actual
  count=$(wc -w <<<"$expected")
  actual=$(listed_order "$count")
  [ "$actual" = "$expected" ] || fail "$what: the list reads $actual"
  echo "ok: $what"
}

mkdir -p "$work/in"
names=()
for i in $(seq -w 1 40); do
  printf 'f%s,x\n1,2\n' "$i" >"$work/in/f$i.csv"
  names+=("f$i")
done
cd "$work/in"
start_program "$program" "${names[@]/%/.csv}"
expect_order "the list as given" "${names[*]}"

for spot in "100 18 header" "520 100 scroll bar"; do
  read -r spot_x spot_y part <<<"$spot"
  xdotool mousemove --window "$window" 136 197 # "Add File(s)"
  [ "$(hand_pixels)" -ge 20 ] || fail "no hand over a push button"
  xdotool mousemove --window "$window" "$spot_x" "$spot_y"
  [ "$(hand_pixels)" -le 2 ] || fail "the hand stayed over the list's $part"
  echo "ok: the normal pointer over the list's $part straight from a push button"
done

# The first entry down to past the lower edge: it moves one place a move, the list scrolling
# a row each time once the pointer is on the cut row and beyond it, until it is last.
slow_drag "$(row 1)" 215
import -window root "$shots/e2e-long-list-dragged-down.png"
release
expect_order "f01 dragged down past the lower edge" "${names[*]:1} f01"

# The last entry up to past the upper edge, over the header, with the last row whole at the
# bottom of the view: it travels back to the top.
xdotool mousemove --window "$window" "$x" "$(row 3)" click 1 key End
slow_drag "$(row 10)" -20
release
expect_order "f01 dragged up past the upper edge" "${names[*]}"

# From the middle of the view down past the cut row and the lower edge, then back up a little:
# only the dragged entry changes place, and it went past the rows first in view.
xdotool mousemove --window "$window" "$x" "$(row 3)" click 1 key Home
slow_drag "$(row 5)" 190
slow_move 190 "$(row 7)"
release
order=$(listed_order 40)
place=$(tr ' ' '\n' <<<"$order" | grep -nx f05 | cut -d: -f1)
others=$(tr ' ' '\n' <<<"$order" | grep -vx f05 | paste -sd' ')
expected_others=$(printf '%s\n' "${names[@]}" | grep -vx f05 | paste -sd' ')
[ "$others" = "$expected_others" ] || fail "f05 dragged down and up: the list reads $order"
[ "$place" -gt 11 ] || fail "f05 dragged down and up ended at place $place, in the first view"
echo "ok: f05 dragged down and up moved alone, to place $place"

# A run of four large tables and four small files.
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
mkdir -p "$work/run"
"$make_table" 400000 50 "$work/run/big1.csv"
for n in 2 3 4; do
  ln "$work/run/big1.csv" "$work/run/big$n.csv"
done
for name in a b c d; do
  printf '%s,x\n1,2\n' "$name" >"$work/run/$name.csv"
done
cd "$work/run"
start_program "$program" big1.csv big2.csv big3.csv big4.csv a.csv b.csv c.csv d.csv
click_start_converting
writing() { compgen -G "$desktop/.big1.csv.*" >/dev/null; }
wait_for 60 writing || fail "the first table was never being written"

# Over the empty rows below the entries, before and after "b" is dragged up over "a".
empty_rows="300 160"
xdotool mousemove --window "$window" $empty_rows
[ "$(hourglass_pixels)" -ge 10 ] || fail "no hourglass over the list during the run"
slow_drag "$(row 6)" "$(row 5)"
release
xdotool mousemove --window "$window" $empty_rows
[ "$(hourglass_pixels)" -ge 10 ] || fail "no hourglass over the list after a drag during the run"
! box_open || fail "the run ended before the pointer was seen"
echo "ok: the hourglass over the list during the run, before and after a drag"

# The button goes down on an entry while the run goes on and comes up over the "Done." box.
press "$(row 5)"
! box_open || fail "the run ended before the button went down"
wait_for 120 box_open || fail "no Done. box after converting"
xdotool mousemove --window "$(box_id)" 10 10 mouseup 1
answer_box Return
slow_move "$(row 1)" "$(row 8)"
slow_move "$(row 8)" "$(row 1)"
expect_order "moves without a button after a release over the box" \
  "big1 big2 big3 big4 b a c d"

kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: slow drags moved one entry at a time past both edges; screenshots in $shots"
