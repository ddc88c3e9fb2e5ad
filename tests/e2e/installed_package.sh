#!/usr/bin/env bash
# The Debian package: build it from this (release) build, unpack it into a scratch root with
# dpkg -x, check it as Debian's and freedesktop.org's tools do, and start the program there under
# Xvfb through its desktop entry's Exec line, with a file argument. The program must find its
# Samples through the bin/tabulon link, list the file, and convert both.
#   installed_package.sh CPACK_CONFIG TRANSPOSE_FILE SCREENSHOT_FOLDER
set -euo pipefail
config=$1
reference=$2
shots=$3
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/package_checks.sh"
mkdir -p "$shots"

cpack --config "$config" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(echo "$work"/package/tabulon_*.deb)
[ -f "$deb" ] || fail "no package was built"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not depend on Qt"
dpkg-deb -f "$deb" Maintainer | grep -Eq '^[^<]+ <[^@>]+@[^>]+>$' || fail "no maintainer address"
[ -n "$(dpkg-deb -f "$deb" Description | tail -n +2)" ] || fail "no long description"

root="$work/root"
check_package "$deb" "$root"
entry="$root/usr/share/applications/tabulon.desktop"
for size in 16 22 24 32 48 64 128 256; do
  [ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/tabulon.png")" = \
    "${size}x${size}" ] || fail "no ${size}-pixel icon"
done
[ "$(readlink "$root/usr/bin/tabulon")" = ../lib/tabulon/tabulon ] || fail "bin/tabulon is no link"

start_display
mkdir -p "$work/data"
printf 'a,b,c\n1,2,3\n' >"$work/data/handed over.csv"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "tabulon %F" ] || fail "unexpected Exec line: $exec_line"
command=("$root/usr/bin/tabulon" "$work/data/handed over.csv")
start_program "${command[@]}"

load_samples
import -window root "$shots/e2e-installed.png"
click_start_converting
close_done
close_hint # for the sample of ragged rows

"$reference" "$work/data/handed over.csv" "$work/expected.csv" ","
cmp "$work/expected.csv" "$desktop/handed over.csv" || fail "the file handed over was not converted"
for sample in "$root"/usr/lib/tabulon/Samples/*; do
  name=$(basename "$sample")
  "$reference" "$sample" "$work/expected.csv" ","
  [ ! -f "$work/expected.csv" ] || cmp "$work/expected.csv" "$desktop/$name" ||
    fail "the sample $name was not converted"
  rm -f "$work/expected.csv"
done
echo "PASS: the unpacked package ran from its Exec line and converted $(ls "$desktop" | wc -l) files"
