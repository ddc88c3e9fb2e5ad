# Shared by the real-window tests (sourced): a private Xvfb display, a fresh home with a Desktop
# folder, the program under test, and small helpers to wait, click and find message boxes.
# Everything started here is stopped when the script exits.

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
  [ -z "${shots:-}" ] || import -window root "$shots/e2e-failure-$(basename "$0" .sh).png" || true
  [ ! -f "$work/program.log" ] || cat "$work/program.log" >&2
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

# Xvfb picks a free display and tells us its number. Without -noreset it resets as the last
# client leaves, and a program that connects during that reset finds no display.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  # The display answers before anything is started on it.
  wait_for 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"
  export HOME="$work/home"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME/Desktop" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset XDG_CONFIG_HOME XDG_DATA_HOME QT_QPA_PLATFORM
  desktop="$HOME/Desktop"
}

# Starts the program (with any arguments that follow) and waits for its window, up to
# `start_seconds` (20 unless set); sets `program_pid` and `window`.
start_program() {
  "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  wait_for "${start_seconds:-20}" main_window_shown || fail "no window titled Tabulon"
}
main_window_shown() {
  window=$(visible_windows --name '^Tabulon$' | head -n1)
  [ -n "$window" ]
}

# The ids of the visible windows that xdotool's search options given select, one a line. A
# window that goes while xdotool looks at it (wine makes and drops windows of its own as a
# program starts) ends xdotool with an X error; the search is then made again.
visible_windows() {
  local attempt
  for attempt in 1 2 3 4 5; do
    if xdotool search --onlyvisible "$@" 2>"$work/xdotool.log"; then
      return 0
    fi
    grep -q '^X Error' "$work/xdotool.log" || return 0
  done
  fail "xdotool could not list the windows: $(cat "$work/xdotool.log")"
}

# Message boxes carry the application title too; the one that is not the main window.
box_id() {
  visible_windows --name '^Tabulon$' | grep -vx "$window" | head -n1
}
box_open() { [ -n "$(box_id)" ]; }

# Presses a key in the open message box, then waits for that box to go (another may follow it).
answer_box() {
  local box
  box=$(box_id)
  xdotool windowfocus --sync "$box" key "$1"
  wait_for 20 box_gone "$box" || fail "the box stayed open after $1"
}
box_gone() { ! visible_windows --name '^Tabulon$' | grep -qx "$1"; }

# Clicks the middle of a control given in window pixels (left, top, width, height).
click_control() {
  xdotool mousemove --window "$window" $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}
click_load_samples() { click_control 272 218 256 27; }
click_start_converting() { click_control 8 365 520 27; }

# Loads the samples and answers No to opening their folder.
load_samples() {
  click_load_samples
  wait_for 20 box_open || fail "no question after loading the samples"
  answer_box Escape # No
}

# Fails unless the folder $3 holds exactly the results the reference program $1 makes of the
# inputs that follow with the delimiter $2, byte for byte.
expect_results() {
  local reference=$1 delimiter=$2 results=$3 input name
  shift 3
  local expected="$work/expected"
  mkdir -p "$expected"
  for input in "$@"; do
    name=$(basename "$input")
    "$reference" "$input" "$expected/$name" "$delimiter"
    cmp "$expected/$name" "$results/$name" || fail "$name differs from the engine's result"
  done
  [ "$(ls -A "$results")" = "$(ls -A "$expected")" ] ||
    fail "the output folder holds $(ls -A "$results" | tr '\n' ' ')"
}

# Closes "Done." once it shows; $1, when given, is a screenshot taken of it first.
close_done() {
  wait_for 60 box_open || fail "no Done. box after converting"
  [ -z "${1:-}" ] || import -window root "$1"
  answer_box Return
}

# Closes the box that follows "Done." when some file was read by the plain rules though it looks
# like standard CSV; $1, when given, is a screenshot taken of it first.
close_hint() {
  wait_for 20 box_open || fail "no box after Done. naming the files standard CSV reads otherwise"
  [ -z "${1:-}" ] || import -window root "$1"
  answer_box Return
}
# Fails when a box is open a second after "Done." was closed: $1 says what that would mean.
expect_no_box_after_done() {
  sleep 1
  ! box_open || fail "$1"
}
