#!/usr/bin/env bash
# The Windows program started from cmd on a terminal, under wine: built for the windows
# subsystem, it borrows cmd's console, where text in every script shows as written, and cmd gets
# its exit status, in a script and at cmd's prompt too, where `tabulon` finds tabulon.com before
# tabulon.exe and cmd waits for it. The wine environment is the caller's (scripts/windows/test
# sets it).
#   cmd_console.sh PROGRAM.exe LAUNCHER.com
set -euo pipefail
program=$1
launcher=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$program" "$work/tabulon.exe"
cp "$launcher" "$work/tabulon.com"
mkdir "$work/out"
printf 'a,b\r\n1,2\r\n' >"$work/Ελληνικά.csv"
cd "$work"
# script(1) gives wine a terminal, so cmd and the program share a console rather than pipes.
# The console's control sequences and carriage returns are taken out of what it showed.
plain() { sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g'; }
# The command as the line of a script (cmd /c), then cmd's exit status.
in_script() {
  script -qc "wine cmd /c '$* & echo status %errorlevel%'" /dev/null </dev/null | plain >console
}
# The command typed at cmd's prompt, then `echo status %errorlevel%` typed at the next one.
# The keys go in once the first prompt shows: wine's console takes them as typed only then.
at_prompt() {
  rm -f keys && mkfifo keys
  script -qc "wine cmd" /dev/null <keys >typed &
  local session=$!
  exec 3>keys
  for _ in $(seq 100); do
    ! grep -q '[A-Z]:\\[^>]*>' typed || break
    sleep 0.2
  done
  printf '%s\recho status %%errorlevel%%\rexit\r' "$*" >&3
  exec 3>&-
  wait "$session"
  plain <typed >console
  # What the console showed before the prompt came back after the command.
  sed -n "/>$*\$/,/>echo status/p" console >answer
}
# The console showed `line` whole.
showed() {
  grep -qxF -- "$1" console || fail "the console did not show '$1': $(cat console)"
}
answered() {
  grep -qxF -- "$1" answer ||
    fail "'$1' did not show before cmd's prompt came back: $(cat console)"
}

in_script tabulon --Ελληνικά
showed "tabulon: unrecognized option '--Ελληνικά'"
showed "Usage: tabulon [OPTION]... [FILE]..."
showed "status 2"

in_script tabulon.exe --help
showed "Usage: tabulon [OPTION]... [FILE]..."
showed "status 0"

in_script tabulon --output out Ελληνικά.csv missing.csv
grep -qF 'missing.csv: File not found' console || fail "no failure told: $(cat console)"
showed "status 1"
[ "$(cat out/Ελληνικά.csv)" = "$(printf 'a,1\r\nb,2\r\n')" ] || fail "Ελληνικά.csv not converted"

# "/" separates folders as "\" does: each result lands in the output folder under the input's
# own name, never over an unrelated file below it, and a drive path written with "/" is found.
mkdir -p in c7/in
printf 'a,b\r\n1\r\n' >in/ragged.csv
printf 'a,b\r\n1,2\r\n' >in/grid.csv
printf 'unrelated' >c7/in/ragged.csv
in_script tabulon --output c7 in/ragged.csv "Z:$work/in/grid.csv"
# The progress line, erased at the end, leaves cmd's status on its line.
grep -q 'status 0$' console || fail "cmd's status was not 0: $(cat console)"
[ "$(cat c7/ragged.csv)" = "$(printf 'a,1\r\nb\r\n')" ] || fail "in/ragged.csv not converted"
[ "$(cat c7/grid.csv)" = "$(printf 'a,1\r\nb,2\r\n')" ] || fail "Z:$work/in/grid.csv not converted"
[ "$(cat c7/in/ragged.csv)" = unrelated ] || fail "c7\\in\\ragged.csv was replaced"

# A folder is named as written, backslashes and all.
missing="Z:${work//\//\\}\\nosuchfolder"
in_script tabulon --output "$missing" in/grid.csv
showed "tabulon: $missing: Folder does not exist."
showed "status 2"

at_prompt tabulon --bogus
answered "tabulon: unrecognized option '--bogus'"
answered "Usage: tabulon [OPTION]... [FILE]..."
showed "status 2"

at_prompt tabulon --version
grep -qx 'tabulon [0-9.]*' answer || fail "no version before cmd's prompt came back: $(cat console)"
showed "status 0"

# tabulon.com alone cannot start anything, and says so.
rm tabulon.exe
in_script tabulon --help
grep -qF 'tabulon.exe: ' console || fail "the missing tabulon.exe went untold: $(cat console)"
showed "status 2"
echo "PASS"
