#!/usr/bin/env bash
# The preview in a real window: the list's context menu by right click and by the keyboard, the
# preview window titled with the file's name, its grids read back as a screen reader reads them,
# and the result following a delimiter typed meanwhile in the main window, which keeps the focus.
#   preview_entry.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1
shots=$2
# Screen readers hear the window over an accessibility bus of its own.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -n "${PREVIEW_BUS:-}" ] ||
  PREVIEW_BUS=1 exec dbus-run-session -- "$0" "$@"
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

start_display
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
read_grid="$(dirname "$0")/read_grid.py"
data="$work/data"
mkdir -p "$data"
printf 'name,city\r\nSmith,Oslo\r\nDoe,Rome,Italy\r\n' >"$data/people.csv"
settings="$HOME/.config/Vantolske.ini"
title='people.csv - Preview'

preview_window() { visible_windows --name "^$title\$" | head -n1; }
preview_shown() { [ -n "$(preview_window)" ]; }
preview_gone() { ! preview_shown; }
# Fails unless the grid $1 reads, row by row, as the lines that follow.
expect_grid() {
  local grid=$1 read expected
  shift
  expected=$(printf '%s\n' "$@")
  read=$("$read_grid" "$title" "$grid") || fail "the $grid grid cannot be read: $read"
  [ "$read" = "$expected" ] || fail "the $grid grid reads:
$read
instead of:
$expected"
}
# Chooses the one item of the context menu that has just opened.
choose_preview() {
  sleep 0.5 # the menu opens
  xdotool key Down Return
  wait_for 20 preview_shown || fail "no window titled $title"
}
first_entry_x=100
first_entry_y=40

start_program "$program" "$data/people.csv"
xdotool mousemove --window "$window" "$first_entry_x" "$first_entry_y" click 3
choose_preview
import -window root "$shots/e2e-preview.png"
expect_grid "As read" $'name\tcity\t' $'Smith\tOslo\t' $'Doe\tRome\tItaly'
expect_grid "Result" $'name\tSmith\tDoe' $'city\tOslo\tRome'

# A delimiter typed in the main window: the result is read back cut wherever it stands. With no
# window manager to place it, the preview lies over the main window, which is raised first.
xdotool windowraise "$window"
click_control 304 270 89 17 # Other
click_control 360 266 73 25 # its text box
xdotool key ctrl+a type i
wait_for 20 grep -qx 'Text2=i' "$settings" || fail "the typed delimiter went elsewhere"
wait_for 20 expect_grid "Result" $'name\tSm\tth\tDoe' $'c\tty\tOslo\tRome' ||
  fail "the preview did not follow the delimiter"
import -window root "$shots/e2e-preview-typed-delimiter.png"

# By the keyboard: Escape closes the preview; the Menu key and Shift+F10 open the menu again.
xdotool windowfocus --sync "$(preview_window)" key Escape
wait_for 20 preview_gone || fail "Escape left the preview open"
for keys in Menu shift+F10; do
  xdotool mousemove --window "$window" "$first_entry_x" "$first_entry_y" click 1
  xdotool key "$keys"
  choose_preview
  expect_grid "As read" $'name\tcity\t' $'Smith\tOslo\t' $'Doe\tRome\tItaly'
  xdotool windowfocus --sync "$(preview_window)" key Escape
  wait_for 20 preview_gone || fail "Escape left the preview open"
done
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: the preview by right click, Menu and Shift+F10, read over the accessibility bus;" \
  "screenshots in $shots"
