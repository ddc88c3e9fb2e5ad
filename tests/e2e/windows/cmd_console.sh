#!/usr/bin/env bash
# The Windows program started from cmd on a terminal, under wine: built for the windows
# subsystem, it borrows cmd's console, where text in every script shows as written, and cmd gets
# its exit status. The wine environment is the caller's (scripts/windows/test sets it).
#   cmd_console.sh PROGRAM.exe
set -euo pipefail
program=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$program" "$work/tabulon.exe"
mkdir "$work/out"
printf 'a,b\r\n1,2\r\n' >"$work/Ελληνικά.csv"
cd "$work"
# script(1) gives wine a terminal, so cmd and the program share a console rather than pipes.
# The console's control sequences and carriage returns are taken out of what it showed.
console() {
  script -qc "wine cmd /c 'tabulon.exe $* & echo status %errorlevel%'" /dev/null </dev/null |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' >"$work/console"
}
# The console showed `line` whole.
showed() {
  grep -qxF -- "$1" "$work/console" || fail "the console did not show '$1': $(cat "$work/console")"
}

console --Ελληνικά
showed "tabulon: unrecognized option '--Ελληνικά'"
showed "Usage: tabulon [OPTION]... [FILE]..."
showed "status 2"

console --help
showed "Usage: tabulon [OPTION]... [FILE]..."
showed "status 0"

console --output out Ελληνικά.csv missing.csv
grep -qF 'missing.csv: File not found' "$work/console" || fail "no failure told: $(cat "$work/console")"
showed "status 1"
[ "$(cat "$work/out/Ελληνικά.csv")" = "$(printf 'a,1\r\nb,2\r\n')" ] || fail "Ελληνικά.csv not converted"
echo "PASS"
