#!/usr/bin/env bash
# The real boxes under Xvfb carry exactly their titles as the window manager reads them, and the
# application's title when given none, with nothing appended.
#   box_titles.sh SHOW_BOXES
set -euo pipefail
show_boxes=$1
source "$(dirname "$0")/session.sh"

start_display
"$show_boxes" >"$work/answers" 2>"$work/program.log" &
boxes_pid=$!
pids+=("$boxes_pid")

shown_box() { xdotool search --onlyvisible --pid "$boxes_pid" 2>/dev/null | head -n1; }
box_shown() { [ -n "$(shown_box)" ]; }
box_gone() { ! xdotool search --onlyvisible --pid "$boxes_pid" 2>/dev/null | grep -qx "$1"; }

for title in "Application Error" "Tabulon" "Tabulon" "Tabulon" "Own Title"; do
  wait_for 20 box_shown || fail "no box titled $title"
  box=$(shown_box)
  names=$(xprop -id "$box" -notype _NET_WM_NAME WM_NAME)
  expected=$(printf '_NET_WM_NAME = "%s"\nWM_NAME = "%s"' "$title" "$title")
  [ "$names" = "$expected" ] || fail "the box titled $title shows: $names"
  xdotool windowfocus --sync "$box" key Return
  wait_for 20 box_gone "$box" || fail "the box titled $title stayed open"
done
wait "$boxes_pid" || fail "show_boxes failed"
[ "$(cat "$work/answers")" = "yes csv x" ] || fail "answers: $(cat "$work/answers")"
echo "PASS: five boxes titled exactly"
