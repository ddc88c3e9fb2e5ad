# Shared by the Windows package tests (sourced after ../session.sh), which take the same
# arguments: the package, the Linux build's transpose_file and the version. Gives an Xvfb display
# and a fresh wine prefix of the test's own inside its scratch folder, so nothing of another wine
# is found, and nothing but what the package brings: no WINEPATH, and Qt's real Windows platform
# on the display.
package=$1
reference=$2
version=$3
[ -f "$package" ] || fail "no $package: make it with scripts/windows/package"
[ -x "$reference" ] || fail "no Linux build's transpose_file at $reference"
start_display
export WINEPREFIX="$work/wine"
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset WINEPATH QT_QPA_PLATFORM QT_PLUGIN_PATH
# The prefix's processes go before session.sh removes the scratch folder.
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
wineboot -i >/dev/null 2>&1 || fail "wine could not make its prefix"
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null

# Converts each file named with the program given first, from its command line, into a fresh
# folder, and compares every result with the Linux build's, byte for byte.
convert_and_compare() {
  local program=$1
  shift
  local out="$work/out" status=0
  rm -rf "$out" && mkdir "$out"
  local names
  mapfile -t names < <(winepath -w "$out" "$@")
  wine "$program" --output "${names[@]}" >"$work/program.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "the program exited $status converting $*"
  for input in "$@"; do
    "$reference" "$input" "$work/expected.csv" ","
    cmp "$work/expected.csv" "$out/$(basename "$input")" ||
      fail "$(basename "$input") differs from the Linux build's result"
  done
}

# Starts the program's window with wine and the arguments that follow, waits until Xvfb maps it,
# and ends the program again.
start_window() {
  start_program wine "$@"
  wineserver -k
  wait "$program_pid" 2>/dev/null || true
}
