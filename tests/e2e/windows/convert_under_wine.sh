#!/usr/bin/env bash
# The Windows build in a real window under wine on Xvfb, in a fresh wine prefix: the window as
# designed, settings stored in the registry beforehand taken up, "Add All File(s) In Folder"
# through the input box and the folder dialog, the output folder picked with "...", a typed
# delimiter the ANSI code page lacks refused, "Start Converting" with one listed file gone
# ("Application Error"), "Done.", every result byte for byte against the Linux build's, the
# settings in the registry, the preview of a listed file from its context menu, and the Samples
# folder opened in Explorer.
#   convert_under_wine.sh PROGRAM_EXE LINUX_TRANSPOSE_FILE SCREENSHOT_FOLDER
# WINEPATH must find the Qt and compiler DLLs, as for the unit suites (scripts/windows/test).
set -euo pipefail
program=$1
reference=$2
shots=$3
source "$(dirname "$0")/../session.sh"
mkdir -p "$shots"
rm -f "$shots"/e2e-wine-*.png

[ -n "${WINEPATH:-}" ] || fail "WINEPATH does not name the folders of the DLLs"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml='
# The prefix's own server ends with the test, and with it every program of the prefix.
trap '{ wineserver -k || true; cleanup; } 2>/dev/null' EXIT

data="$work/data"
results="$work/results"
mkdir -p "$data/sub/deeper" "$results"
printf 'a,b,c\n1,2,3\n' >"$data/first.csv"
printf 'x,y\r\n1,2\r\n3,4\r\n' >"$data/sub/second.csv"
printf 'k\nl\nm\n' >"$data/sub/deeper/third.CSV"
printf 'p,q\n1,2\n' >"$data/gone.csv"     # listed, then removed before the run
printf 'p,q\n1,2\n' >"$data/notes.txt"    # another extension
printf 'caf\xe9,\xa7\n1,2\n' >"$data/latin.csv" # 8-bit text passes through as it is

# The Z: drive is the Linux root.
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

start_display
wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"

key='HKCU\Software\VB and VBA Program Settings\Vantolske\Tabulon'
# "Other", with a text that ends in a character code page 1252 lacks, stored as string values
# the way any program writes them.
printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
  '[HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Vantolske\Tabulon]' \
  '"Delimiter"="3"' '"Text2"="é;Ω"' | iconv -f UTF-8 -t UTF-16 >"$work/stored.reg"
wine reg import "$(windows_path "$work/stored.reg")" >/dev/null 2>&1 || fail "reg import failed"

# The first program of a fresh prefix starts slowly on a busy machine.
start_seconds=90 start_program wine "$program"

# No window manager: the window's own client area, as designed with the Input frame below.
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "536x492" ] || fail "the window measures $geometry"
# Mapped comes before painted: a screenshot of one colour is a window not drawn yet.
window_painted() {
  import -window "$window" "$shots/e2e-wine-window.png" 2>/dev/null &&
    [ "$(convert "$shots/e2e-wine-window.png" -format %k info:)" -gt 2 ]
}
wait_for 30 window_painted || fail "the window was never drawn"

# True when the registry holds `value` as the string value `name`.
stored() {
  wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | grep -qxF "    $1    REG_SZ    $2"
}

window_named() { visible_windows --name "$1" | head -n1; }
folder_dialog_open() { [ -n "$(window_named '^Select Folder$')" ]; }
folder_dialog_closed() { [ -z "$(window_named '^Select Folder$')" ]; }

# Types a folder into the open folder dialog's name box and accepts it.
choose_folder() {
  wait_for 30 folder_dialog_open || fail "no folder dialog"
  xdotool windowfocus --sync "$(window_named '^Select Folder$')"
  xdotool type --delay 5 "$(windows_path "$1")"
  xdotool key Return
  wait_for 30 folder_dialog_closed || fail "the folder dialog stayed open after choosing $1"
}

# Clicks a control given in window pixels (left, top, width, height), with the window focused
# and the pointer over the control first.
click_in_window() {
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" --sync $(($1 + $3 / 2)) $(($2 + $4 / 2))
  xdotool click 1
}

click_in_window 272 184 256 27 # Add All File(s) In Folder
wait_for 30 box_open || fail "no extension box after Add All"
xdotool windowfocus --sync "$(box_id)"
xdotool key ctrl+a type --delay 5 "csv"
import -window root "$shots/e2e-wine-extension-box.png"
xdotool key Return
choose_folder "$data"
wait_for 30 stored LastFolder "$(windows_path "$data")" || fail "the folder was not stored"
stored Extension csv || fail "the extension was not stored"

click_in_window 472 323 40 23 # the output folder's "..."
choose_folder "$results"
wait_for 30 stored "Output Folder" "$(windows_path "$results")\\" ||
  fail "the output folder was not stored"
stored LastFolderDot "$(windows_path "$results")" ||
  fail "the output folder's dialog did not remember it"
import -window root "$shots/e2e-wine-listed.png"

click_in_window 8 365 520 27 # Start Converting
wait_for 30 box_open || fail "no box for the delimiter the code page lacks"
import -window root "$shots/e2e-wine-delimiter-refused.png"
answer_box Return
[ -z "$(ls -A "$results")" ] || fail "a run started with a delimiter the code page lacks"

click_in_window 360 266 73 25 # Text2: the last character goes
xdotool key End BackSpace
rm "$data/gone.csv"
click_in_window 8 365 520 27 # Start Converting
error_box_open() { [ -n "$(window_named '^Application Error$')" ]; }
wait_for 60 error_box_open || fail "no Application Error box for the missing file"
import -window root "$shots/e2e-wine-application-error.png"
xdotool windowfocus --sync "$(window_named '^Application Error$')" key Return
close_done "$shots/e2e-wine-done.png"

# "é;" in code page 1252.
expect_results "$reference" $'\xe9;' "$results" "$data/first.csv" "$data/sub/second.csv" \
  "$data/sub/deeper/third.CSV" "$data/latin.csv"

stored Delimiter 3 || fail "the delimiter option was not stored"
# The exported key is UTF-16, which carries the text as it is.
wine reg export "$key" "$(windows_path "$work/after.reg")" >/dev/null 2>&1 ||
  fail "reg export failed"
iconv -f UTF-16 -t UTF-8 "$work/after.reg" | tr -d '\r' | grep -qxF '"Text2"="é;"' ||
  fail "the delimiter text was not stored: $(iconv -f UTF-16 -t UTF-8 "$work/after.reg")"
wine reg query "$key" /v Snapshot >/dev/null 2>&1 || fail "the sample files were not recorded"

# The preview of the first entry, from its context menu; Escape closes it.
preview_window() { window_named ' - Preview$'; }
preview_open() { [ -n "$(preview_window)" ]; }
preview_closed() { [ -z "$(preview_window)" ]; }
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" --sync 100 40 click 3
sleep 1 # the menu opens
xdotool key Down Return
wait_for 30 preview_open || fail "no preview from the list's context menu"
title=$(xdotool getwindowname "$(preview_window)")
[[ "$title" =~ ^(first|gone|latin)\.csv\ -\ Preview$ ]] || fail "the preview is titled $title"
import -window root "$shots/e2e-wine-preview.png"
xdotool windowfocus --sync "$(preview_window)" key Escape
wait_for 30 preview_closed || fail "Escape left the preview open"

click_in_window 272 218 256 27 # Load Sample/Example Files
wait_for 30 box_open || fail "no question after loading the samples"
answer_box Return # Yes: open the folder
samples_open() { [ -n "$(window_named '^Samples$')" ]; }
wait_for 30 samples_open || fail "the Samples folder did not open in Explorer"
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: $(ls -A "$results" | wc -l) files converted under wine as on Linux; screenshots in" \
  "$shots"
