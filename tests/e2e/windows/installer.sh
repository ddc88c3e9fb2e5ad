#!/usr/bin/env bash
# The installer, silently (/S) under wine as a user without administrator rights: it installs
# into the user's own programs folder, with a Start-menu shortcut, "Open with" for .csv files
# and an entry among the installed programs; the shortcut opens the program's window, and the
# program converts from its command line, through tabulon.com, as the Linux build does. The
# uninstaller (/S) takes all of that away again, and leaves the user's settings and the user's own
# .csv file type alone.
#   installer.sh SETUP TRANSPOSE_FILE VERSION
set -euo pipefail
source "$(dirname "$0")/../session.sh"
source "$(dirname "$0")/wine_session.sh" "$@"

classes='HKCU\Software\Classes'
application_key="$classes\\Applications\\tabulon.exe"
open_with_key="$classes\\.csv\\OpenWithList\\tabulon.exe"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tabulon'
settings_key='HKCU\Software\VB and VBA Program Settings\Vantolske\Tabulon'
# Prints a registry value's data ("" for the default value), or fails when it is not there.
registry_value() {
  local option=(/v "$2")
  [ -n "$2" ] || option=(/ve)
  wine reg query "$1" "${option[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *\([^ ].*\)\?  *REG_[A-Z_]*  *//p'
}
# Fails, saying what went wrong ($4), unless a registry value holds what is expected.
expect_value() {
  local actual
  actual=$(registry_value "$1" "$2")
  [ "$actual" = "$3" ] || fail "$4: $1 ${2:-(default)} holds \"$actual\", not \"$3\""
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }
# A user folder that Windows names in a variable (LOCALAPPDATA, APPDATA), as a path here.
user_folder() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }

wine reg add "$settings_key" /v 'Output Folder' /d 'C:\kept by the user' /f >/dev/null
wine reg add "$classes\\.csv" /ve /d 'Spreadsheet.Csv' /f >/dev/null

status=0
wine "$package" /S || status=$?
[ "$status" = 0 ] || fail "the installer exited $status"

folder="$(user_folder LOCALAPPDATA)/Programs/Tabulon"
shortcut="$(user_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Tabulon.lnk"
program="$folder/tabulon.exe"
[ -f "$program" ] || fail "no tabulon.exe in $folder: $(ls -A "$folder" 2>&1)"
for file in tabulon.com uninstall.exe HAND-M.CUR drag.ico Samples/regular-grid.csv \
  platforms/qwindows.dll; do
  [ -f "$folder/$file" ] || fail "$file was not installed"
done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"

windows_folder=$(winepath -w "$folder")
expect_value "$application_key\\shell\\open\\command" '' "\"$windows_folder\\tabulon.exe\" \"%1\"" \
  "no open command"
key_exists "$open_with_key" || fail ".csv files do not offer Tabulon under Open with"
expect_value "$classes\\.csv" '' Spreadsheet.Csv "the installer took the .csv file type over"
expect_value "$uninstall_key" DisplayVersion "$version" "the uninstall entry's version"
expect_value "$uninstall_key" UninstallString "\"$windows_folder\\uninstall.exe\"" \
  "the uninstall entry's command"

# Started as the Start menu starts it.
start_window start /wait /unix "$shortcut"
mkdir "$work/data"
printf 'a,b,c\n1,2,3\n' >"$work/data/handed over.csv"
# Converted through tabulon.com, as `tabulon` typed at cmd's prompt does.
convert_and_compare "$folder/tabulon.com" "$work/data/handed over.csv" \
  "$folder/Samples/ragged-rows.csv"

status=0
wine "$folder/uninstall.exe" /S || status=$?
[ "$status" = 0 ] || fail "the uninstaller exited $status"
# It goes on from a copy of itself outside the folder it removes.
wineserver -w
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
for key in "$application_key" "$open_with_key" "$uninstall_key"; do
  ! key_exists "$key" || fail "the uninstaller left $key"
done
expect_value "$classes\\.csv" '' Spreadsheet.Csv "the uninstaller took the user's .csv file type"
expect_value "$settings_key" 'Output Folder' 'C:\kept by the user' \
  "the uninstaller took the user's settings"
echo "PASS: installed, started, converted and uninstalled, the user's settings kept"
