#!/usr/bin/env bash
# The real boxes under Xvfb carry exactly their titles as the window manager reads them, and the
# application's title when given none, with nothing appended; every box stays on the screen, one
# naming a path wider than the screen too. Screenshots of the long texts land in SHOTS.
#   box_titles.sh SHOW_BOXES SHOTS
set -euo pipefail
show_boxes=$1
shots=$2
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

start_display
"$show_boxes" >"$work/answers" 2>"$work/program.log" &
boxes_pid=$!
pids+=("$boxes_pid")

shown_box() { visible_windows --pid "$boxes_pid" | head -n1; }
box_shown() { [ -n "$(shown_box)" ]; }
box_gone() { ! visible_windows --pid "$boxes_pid" | grep -qx "$1"; }

# Fails unless the box $1 lies within the screen.
expect_on_screen() {
  local X Y WIDTH HEIGHT SCREEN screen_width
  eval "$(xdotool getwindowgeometry --shell "$1")"
  screen_width=$(xdotool getdisplaygeometry | cut -d' ' -f1)
  [ "$X" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] ||
    fail "the box spans $X to $((X + WIDTH)) on a screen $screen_width wide"
}

titles=("Application Error" "Tabulon" "Tabulon" "Tabulon" "Own Title" "Tabulon" "Application Error"
  "Tabulon")
shot_names=([5]=wrapped [6]=long-path [7]=japanese)
for at in "${!titles[@]}"; do
  title=${titles[$at]}
  wait_for 20 box_shown || fail "no box titled $title"
  box=$(shown_box)
  names=$(xprop -id "$box" -notype _NET_WM_NAME WM_NAME)
  expected=$(printf '_NET_WM_NAME = "%s"\nWM_NAME = "%s"' "$title" "$title")
  [ "$names" = "$expected" ] || fail "the box titled $title shows: $names"
  expect_on_screen "$box"
  [ -z "${shot_names[$at]:-}" ] || import -window root "$shots/e2e-${shot_names[$at]}-box.png"
  xdotool windowfocus --sync "$box" key Return
  wait_for 20 box_gone "$box" || fail "the box titled $title stayed open"
done
wait "$boxes_pid" || fail "show_boxes failed"
[ "$(cat "$work/answers")" = "yes csv x" ] || fail "answers: $(cat "$work/answers")"
echo "PASS: ${#titles[@]} boxes titled exactly and on the screen; screenshot in $shots"
