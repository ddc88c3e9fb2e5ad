#!/usr/bin/env bash
# The screen-reader tests of the window over a real accessibility bus under Xvfb, where the
# window's announcements reach a listener; without one they are skipped, so here none may be.
#   screen_reader_bus.sh APP_TESTS
set -euo pipefail
app_tests=$1
source "$(dirname "$0")/session.sh"

start_display
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  trap "kill $launcher" EXIT
  "$1" --gtest_filter="ScreenReaderTest.*"' _ "$app_tests" >"$work/tests.log" 2>&1 ||
  { cat "$work/tests.log" >&2; fail "the screen-reader tests failed"; }
cat "$work/tests.log"
! grep -q "SKIPPED" "$work/tests.log" || fail "a screen-reader test was skipped"
echo "PASS: the window's announcements reach the accessibility bus"
