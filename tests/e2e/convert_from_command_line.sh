#!/usr/bin/env bash
# Converting from the command line as a script or an ssh session does: no display at all, a
# fresh home and settings folder that must stay empty, and every answer checked byte for byte.
#   convert_from_command_line.sh PROGRAM TRANSPOSE_FILE VERSION
set -euo pipefail
program=$1
reference=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/home" "$work/config" "$work/runtime" "$work/data" "$work/out"
chmod 700 "$work/runtime"
# Without a display, a program that opened a window would end here with Qt's abort.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" "$program" "$@" \
    >"$work/stdout" 2>"$work/stderr"
}
# Runs the program and checks its exit status and its standard error, exactly.
expect() {
  local status=$1 errors=$2
  shift 2
  local actual=0
  run "$@" || actual=$?
  [ "$actual" = "$status" ] || fail "tabulon $* exited $actual, not $status: $(cat "$work/stderr")"
  [ "$(cat "$work/stderr")" = "$errors" ] ||
    fail "tabulon $* told: $(cat "$work/stderr"); expected: $errors"
}
# The first line of the usage text, which every usage error ends with.
usage="Usage: tabulon [OPTION]... [FILE]..."
# The output folder holds exactly the reference's results of the named inputs.
check_results() {
  local delimiter=$1
  shift
  local expected="$work/expected"
  rm -rf "$expected" && mkdir "$expected"
  for name in "$@"; do
    "$reference" "$work/data/$name" "$expected/$name" "$delimiter"
    cmp "$expected/$name" "$work/out/$name" || fail "$name differs from the engine's result"
  done
  [ "$(ls -A "$work/out")" = "$(ls -A "$expected")" ] ||
    fail "the output folder holds $(ls -A "$work/out" | tr '\n' ' ')"
  rm -rf "${work:?}/out" && mkdir "$work/out"
}

cd "$work/data"
printf 'a,b,c\r\n1,2,3\r\n4,5,6\r\n' >a.csv
printf 'x,y\n\xe9,\xc3\xa9\n' >'b b.csv'
printf 'only one line\n' >one.csv
: >empty.csv
printf -- 'h,e\nl,p\n' >--help
printf 'other,file\n1,2\n' >$'u\xef\xbf\xbd.csv'
printf 'u,v\n1,2\n' >$'u\xff.csv'

# Help and version on standard output, status 0.
expect 0 "" --help
head -n 1 "$work/stdout" | grep -qxF "$usage" || fail "--help printed $(head -n 1 "$work/stdout")"
for option in '--output FOLDER' '--separator SEP' '--standard-csv'; do
  grep -q -- "$option" "$work/stdout" || fail "--help does not tell of $option"
done
expect 0 "" --version
[ "$(cat "$work/stdout")" = "tabulon $version" ] || fail "--version printed $(cat "$work/stdout")"

# Converted, and passed over as files of fewer than two lines: status 0, nothing told.
expect 0 "" --output ../out a.csv 'b b.csv' one.csv empty.csv
check_results , a.csv 'b b.csv'
expect 0 "" --output="$work/out/" --delimiter '; ' ./a.csv
check_results '; ' a.csv
# An empty delimiter is a comma, as an empty "Other" box is.
expect 0 "" --delimiter= --output ../out ../data/a.csv
check_results , a.csv
# After "--" a name that looks like an option is a file.
expect 0 "" --output ../out -- --help
check_results , --help

# A refusal: the result would replace its own input.
expect 1 "tabulon: $work/data/a.csv was not converted, because its result would replace it." \
  --output . a.csv
cmp a.csv <(printf 'a,b,c\r\n1,2,3\r\n4,5,6\r\n') || fail "a.csv was changed"
# Failures, each named with the file and what went wrong; the others are converted.
mkdir "$work/out/b b.csv"
expect 1 "tabulon: $work/data/missing.csv: File not found
tabulon: $work/data/b b.csv: Path/File access error" --output ../out missing.csv 'b b.csv' a.csv
rmdir "$work/out/b b.csv"
check_results , a.csv
# A link that someone else planted in a folder open to all is not followed: the file fails,
# naming the link, the file the link leads to is kept, and the next file is converted.
if [ "$(id -u)" = 0 ]; then
  mkdir -m 1777 "$work/shared"
  printf 'keep me\n' >"$work/victim.txt"
  ln -s ../victim.txt "$work/shared/a.csv"
  chown -h 65534 "$work/shared/a.csv"
  expect 1 "tabulon: $work/data/a.csv: $work/shared/a.csv is a symbolic link in a folder \
others can write to, and neither you nor the folder's owner owns it." \
    --output "$work/shared" a.csv 'b b.csv'
  [ "$(cat "$work/victim.txt")" = "keep me" ] || fail "a planted link was written through"
  [ -L "$work/shared/a.csv" ] || fail "the planted link was replaced"
  [ "$(ls -A "$work/shared")" = "$(printf 'a.csv\nb b.csv')" ] ||
    fail "the shared folder holds $(ls -A "$work/shared" | tr '\n' ' ')"
else
  echo "skipped the planted link: only root can give a link to another user" >&2
fi
# A name that does not decode is refused as given, and no file named with U+FFFD is read.
expect 1 "tabulon: u\\xff.csv was left out, because its name is not valid in this system's \
character encoding." --output ../out $'u\xff.csv'
[ -z "$(ls -A "$work/out")" ] || fail "an undecodable name wrote $(ls -A "$work/out")"
# U+FFFD written in UTF-8 is a character like any other: that file is converted.
expect 0 "" --output ../out $'u\xef\xbf\xbd.csv'
check_results , $'u\xef\xbf\xbd.csv'
# So is a delimiter of that character.
expect 0 "" --output ../out --delimiter $'\xef\xbf\xbd' a.csv
check_results $'\xef\xbf\xbd' a.csv

# The input separator; without one, commas.
check_bytes() {
  cmp "$work/out/$1" <(printf "$2") || fail "$1 holds $(od -c "$work/out/$1")"
  rm -rf "${work:?}/out" && mkdir "$work/out"
}
printf 'a;b,c\n1;2\n' >semicolons.csv
printf 'a\tb\n1\t2\n' >tabs.csv
printf 'a|b\n1|2\n' >pipes.csv
expect 0 "" --output ../out --separator ';' semicolons.csv
check_bytes semicolons.csv 'a,1\r\nb,c,2\r\n'
expect 0 "" --output ../out --separator tab tabs.csv
check_bytes tabs.csv 'a,1\r\nb,2\r\n'
expect 0 "" --output ../out --separator $'\t' tabs.csv
check_bytes tabs.csv 'a,1\r\nb,2\r\n'
expect 0 "" --output ../out --separator='|' --delimiter ' ' pipes.csv
check_bytes pipes.csv 'a 1\r\nb 2\r\n'

# Files the standard CSV reading would take otherwise are named once all are done, one line
# each; what is written and the status stay as they were.
printf 'a,b,c\n1,2\n' >ragged.csv
printf 'name,city\r\n"Smith, J",Oslo\r\n"Doe, ""Jr""","Rome\nItaly"\r\n' >quoted.csv
hint="; --standard-csv keeps quoted fields whole and rows aligned"
expect 1 "tabulon: $work/data/missing.csv: File not found
tabulon: $work/data/ragged.csv: rows have different numbers of fields$hint
tabulon: $work/data/quoted.csv: quoted fields hold separators or line breaks, and rows have \
different numbers of fields$hint" --output ../out ragged.csv missing.csv quoted.csv a.csv
check_results , ragged.csv quoted.csv a.csv

# As standard CSV: quoted fields kept whole, short rows filled, no line about them.
expect 0 "" --output ../out --standard-csv quoted.csv
check_bytes quoted.csv 'name,"Smith, J","Doe, ""Jr"""\r\ncity,Oslo,"Rome\nItaly"\r\n'
expect 0 "" --output ../out --standard-csv ragged.csv
check_bytes ragged.csv 'a,1\r\nb,2\r\nc,\r\n'
printf 'a;"b;c"\n1;2\n' >quoted-semicolons.csv
expect 0 "" --standard-csv --separator ';' --output ../out quoted-semicolons.csv
check_bytes quoted-semicolons.csv 'a,1\r\nb;c,2\r\n'
# A quote left open fails its file, named with the line it opened on; the others are converted.
printf 'a,b\n1,2\n"3,4\n5,6\n' >open.csv
expect 1 "tabulon: $work/data/open.csv: Quoted field from line 3 not closed" \
  --output ../out --standard-csv open.csv quoted.csv
[ ! -e "$work/out/open.csv" ] || fail "open.csv was written"
check_bytes quoted.csv 'name,"Smith, J","Doe, ""Jr"""\r\ncity,Oslo,"Rome\nItaly"\r\n'

# Usage errors: status 2, the mistake and the usage on standard error, nothing converted.
usage_error() {
  local told=$1
  shift
  local status=0
  run "$@" || status=$?
  [ "$status" = 2 ] || fail "tabulon $* exited $status"
  [ -s "$work/stdout" ] && fail "tabulon $* printed on standard output"
  [ "$(head -n 1 "$work/stderr")" = "tabulon: $told" ] ||
    fail "tabulon $* told $(head -n 1 "$work/stderr")"
  [ "$(sed -n 2p "$work/stderr")" = "$usage" ] || fail "tabulon $* told no usage"
}
usage_error "unrecognized option '--bogus'" --bogus a.csv
usage_error "option '--output' needs a value" a.csv --output
usage_error "no files to convert" --output ../out
usage_error "option '--delimiter' is used only with '--output'" --delimiter ';' a.csv
usage_error "option '--standard-csv' is used only with '--output'" --standard-csv a.csv
usage_error "option '--separator' takes ',', ';', '|' or 'tab', not ':'" --output ../out \
  --separator : a.csv
expect 2 "tabulon: no-such-folder: Folder does not exist." --output no-such-folder a.csv
expect 2 "tabulon: the --delimiter text is not valid in this system's character encoding" \
  --output ../out --delimiter $'\xff' a.csv
[ -z "$(ls -A "$work/out")" ] || fail "something was written: $(ls -A "$work/out")"

# Qt's window options reach Qt, and only those before "--": a platform that does not exist
# ends the program in Qt (no core file wanted), while the default one finds no display.
ulimit -c 0
status=0
run -platform no-such-platform a.csv || status=$?
case $status in 0 | 2) fail "-platform did not reach Qt: status $status" ;; esac
grep -qF '"no-such-platform"' "$work/stderr" || fail "Qt told: $(cat "$work/stderr")"
status=0
run -- -platform no-such-platform || status=$?
case $status in 0 | 2) fail "a file after -- was not opened: status $status" ;; esac
grep -qF 'no-such-platform' "$work/stderr" && fail "a file after -- reached Qt as an option"

# A progress line only on a terminal, rewritten in place and erased at the end.
script -qec "$(printf '%q ' env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  "$program" --output ../out a.csv)" /dev/null >"$work/terminal"
[ "$(cat "$work/terminal")" = $'\r\e[KProcessing: a.csv (1 of 1)\r\e[K' ] ||
  fail "the terminal showed $(od -c "$work/terminal")"
check_results , a.csv

# Settings are neither read nor written.
written=$(find "$work/config" "$work/home" -mindepth 1)
[ -z "$written" ] || fail "settings were written: $written"
echo "PASS: conversions, refusals, failures and exit statuses from the command line"
