#!/usr/bin/env bash
# The portable zip: unpacked into an empty folder, it runs under wine with nothing else to find
# its DLLs in, opens its window on Qt's Windows platform and converts from its command line as
# the Linux build does, and tabulon.com beside the program runs it with its own arguments, output
# and exit status. It holds only DLLs that something in it imports, its plugins where Qt
# loads them from, every binary stripped, and the program carries its icon and version.
#   portable_zip.sh ZIP TRANSPOSE_FILE VERSION
set -euo pipefail
source "$(dirname "$0")/../session.sh"
source "$(dirname "$0")/wine_session.sh" "$@"

unpacked="$work/unpacked"
mkdir "$unpacked"
unzip -q "$package" -d "$unpacked"
folder="$unpacked/$(basename "$package" .zip)"
program="$folder/tabulon.exe"
[ -f "$program" ] || fail "the zip has no $(basename "$folder")/tabulon.exe"
for file in tabulon.com HAND-M.CUR drag.ico LICENSE.txt platforms/qwindows.dll \
  imageformats/qico.dll; do
  [ -f "$folder/$file" ] || fail "the zip has no $file beside the program"
done

mapfile -t binaries < <(find "$folder" -iname '*.exe' -o -iname '*.com' -o -iname '*.dll')
imported=$(for binary in "${binaries[@]}"; do
  x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\tDLL Name: //p'
done | tr '[:upper:]' '[:lower:]' | sort -u)
for binary in "${binaries[@]}"; do
  ! x86_64-w64-mingw32-objdump -h "$binary" | grep -qF .debug ||
    fail "${binary#"$folder"/} is not stripped"
done
for dll in "$folder"/*.dll; do
  name=$(basename "$dll")
  grep -qxF "${name,,}" <<<"$imported" || fail "nothing in the zip loads $name"
done

wrestool -l --type=group_icon "$program" | grep -q . || fail "the program carries no icon"
info=$(wrestool -x --raw --type=version "$program" | tr -d '\0')
for field in "ProductNameTabulon" "ProductVersion$version" "FileVersion$version"; do
  grep -aqF "$field" <<<"$info" || fail "the version information lacks $field"
done

# tabulon.com runs the program beside it with its arguments and hands back its output and status.
status=0
wine "$folder/tabulon.com" --version >"$work/version.log" 2>&1 || status=$?
[ "$status" = 0 ] || fail "tabulon.com --version exited $status"
[ "$(tr -d '\r' <"$work/version.log")" = "tabulon $version" ] ||
  fail "tabulon.com --version printed: $(cat "$work/version.log")"
status=0
wine "$folder/tabulon.com" --bogus >"$work/usage.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "tabulon.com --bogus exited $status, not 2"
grep -qF "unrecognized option '--bogus'" "$work/usage.log" ||
  fail "tabulon.com --bogus printed: $(cat "$work/usage.log")"

# Qt finds each plugin shipped where it lies, beside the program.
WINEDEBUG=+loaddll start_window "$program"
for plugin in "$folder"/*/*.dll; do
  kind=$(basename "$(dirname "$plugin")")
  grep -qiF "\\\\$kind\\\\$(basename "$plugin")\" at" "$work/program.log" ||
    fail "the window did not load $kind/$(basename "$plugin")"
done
mkdir "$work/data"
printf 'a,b,c\r\n1,2\r\n' >"$work/data/two rows.csv"
inputs=("$work/data/two rows.csv" "$folder"/Samples/*.csv)
convert_and_compare "$program" "${inputs[@]}"
echo "PASS: the unpacked zip opened its window and converted ${#inputs[@]} files as the Linux \
build does"
