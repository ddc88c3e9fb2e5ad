#!/usr/bin/env bash
# A person's session with their own files in a real window: "Add All File(s) In Folder" with an
# extension typed into its box and a folder typed into the folder dialog, the output folder picked
# with "...", then "Start Converting"; the output folder must hold exactly the expected results.
#   add_folder_tree.sh PROGRAM TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
program=$1
reference=$2
shots=$3
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"

data="$work/data"
results="$work/results"
mkdir -p "$data/sub/deeper" "$data/.config" "$results"
printf 'a,b,c\n1,2,3\n' >"$data/first.csv"
printf 'x,y\r\n1,2\r\n3,4\r\n' >"$data/sub/second.csv"
printf 'k\nl\nm\n' >"$data/sub/deeper/third.CSV"
printf 'p,q\n1,2\n' >"$data/notes.txt"      # another extension
printf 'p,q\n1,2\n' >"$data/~\$first.csv"    # an editor's temporary file
printf 'p,q\n1,2\n' >"$data/.hidden.csv"     # hidden and archive
printf 'p,q\n1,2\n' >"$data/.config/kept.csv" # a hidden folder's file is taken

start_display
start_program "$program"

window_named() { visible_windows --name "$1" | grep -vx "$window" | head -n1; }
folder_dialog_open() { [ -n "$(window_named '^Please select folder:$')" ]; }
folder_dialog_closed() { [ -z "$(window_named '^Please select folder:$')" ]; }

# Types a folder into the open folder dialog and accepts it.
choose_folder() {
  wait_for 20 folder_dialog_open || fail "no folder dialog"
  local dialog
  dialog=$(window_named '^Please select folder:$')
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key ctrl+a type --delay 5 "$1"
  xdotool key Return
  wait_for 20 folder_dialog_closed || fail "the folder dialog stayed open after choosing $1"
}

click_add_all() { click_control 272 184 256 27; }
click_output_folder_button() { click_control 472 323 40 23; }

click_add_all
wait_for 20 box_open || fail "no extension box after Add All"
xdotool windowfocus --sync "$(box_id)"
sleep 0.3
xdotool key ctrl+a type --delay 5 "csv"
import -window root "$shots/e2e-extension-box.png"
xdotool key Return
choose_folder "$data"
# The walk goes on after the dialog closes; a person waits for the files to show in the list.
sleep 1
import -window root "$shots/e2e-folder-added.png"

click_output_folder_button
choose_folder "$results"

settings="$HOME/.config/Vantolske.ini"
stored() { grep -qx "$1" "$settings"; }
wait_for 20 stored "Output%20Folder=$results/" ||
  fail "the output folder was not stored: $(cat "$settings")"
stored "LastFolderDot=$results" || fail "the output folder's dialog did not remember it"
stored "LastFolder=$data" || fail "the Add All dialog did not remember its folder"
stored "Extension=csv" || fail "the extension was not stored"

click_start_converting
close_done "$shots/e2e-own-files-done.png"

expect_results "$reference" "," "$results" "$data/first.csv" "$data/sub/second.csv" \
  "$data/sub/deeper/third.CSV" "$data/.config/kept.csv"
kill -0 "$program_pid" || fail "the program ended early"
echo "PASS: $(ls -A "$results" | wc -l) files of a folder tree converted into the chosen folder"
