#!/usr/bin/env bash
# A person's session in a real window: start Tabulon under Xvfb with a fresh home, load the
# samples, answer No, start converting, close "Done." and check the Desktop folder's files.
#   run_e2e.sh PROGRAM TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
program=$1
reference=$2
shots=$3

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/e2e-failure.png" 2>/dev/null || true
  exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Xvfb picks a free display and tells us its number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
desktop="$HOME/Desktop"
mkdir -p "$shots"
rm -f "$shots"/e2e-*.png

"$program" >"$work/program.log" 2>&1 &
pids+=($!)

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tabulon$' | head -n1) ||
  fail "no window titled Tabulon"

# Message boxes carry the application title too; the one that is not the main window.
box_id() {
  xdotool search --onlyvisible --name '^Tabulon$' 2>/dev/null | grep -vx "$window" | head -n1
}
box_open() { [ -n "$(box_id)" ]; }
box_closed() { [ -z "$(box_id)" ]; }

# Clicks the middle of a control given in window pixels (left, top, width, height).
click_control() {
  xdotool mousemove --window "$window" $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}

click_control 272 218 256 27 # Load Sample/Example Files
wait_for 20 box_open || fail "no question after loading the samples"
question=$(box_id)
xdotool windowfocus --sync "$question" key Escape # No
wait_for 20 box_closed || fail "the question stayed open"
import -window root "$shots/e2e-samples-loaded.png"

click_control 8 365 520 27 # Start Converting
wait_for 60 box_open || fail "no Done. box after converting"
import -window root "$shots/e2e-done.png"
xdotool windowfocus --sync "$(box_id)" key Return
wait_for 20 box_closed || fail "the Done. box stayed open"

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
kill -0 "${pids[1]}" || fail "the program ended early"
echo "PASS: $(ls "$desktop" | wc -l) transposed samples on the Desktop; screenshots in $shots"
