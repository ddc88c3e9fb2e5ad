#!/usr/bin/env bash
# The real window under the desktop's dark theme (GTK's Adwaita dark through Qt's gtk3 platform
# theme) on Xvfb: its labels read on its white ground (contrast of at least 4.5 to 1), and the
# list's header shows the theme's dark colour beside its column, not a white strip.
#   dark_theme.sh PROGRAM SCREENSHOT_FOLDER
set -euo pipefail
program=$1
shots=$2
source "$(dirname "$0")/session.sh"
mkdir -p "$shots"
rm -f "$shots"/e2e-dark-theme*.png
theme=/usr/lib/x86_64-linux-gnu/qt6/plugins/platformthemes/libqgtk3.so
[ -f "$theme" ] || fail "Qt's gtk3 platform theme is missing (qt6-gtk-platformtheme)"

start_display
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start_program "$program"
shot="$shots/e2e-dark-theme.png"

# The grey level (0 black, 1 white) of an area's darkest, lightest or mean pixel: $1 is
# minima, maxima or mean, then left, top, width, height in window pixels.
grey() {
  convert "$shot" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format "%[fx:$1]" info:
}
# The contrast of two grey levels as WCAG reckons it.
contrast() {
  awk -v a="$1" -v b="$2" 'function linear(v) {
      return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
    BEGIN { x = linear(a) + 0.05; y = linear(b) + 0.05; printf "%.2f", (x > y ? x / y : y / x) }'
}

# Takes a screenshot and judges it; `verdict` says what is wrong. A busy machine may take a
# while to paint the window, so the judging is repeated until it passes or time runs out.
verdict=
painted_readable() {
  import -window "$window" "$shot"
  verdict=
  # Each label's text alone: the frames' titles, then the options' words beside their circles.
  local label left top width height ink ground ratio strip
  while read -r label left top width height; do
    ink=$(grey minima "$left" "$top" "$width" "$height")
    ground=$(grey maxima "$left" "$top" "$width" "$height")
    ratio=$(contrast "$ink" "$ground")
    awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || {
      verdict="\"$label\" shows at a contrast of $ratio to 1 (ink $ink on $ground); see $shot"
      return 1
    }
    awk -v g="$ground" 'BEGIN { exit !(g >= 0.95) }' || {
      verdict="\"$label\" is not on white: $ground"
      return 1
    }
  done <<'LABELS'
Use-character(s)-as-delimiter 8 251 190 13
Save-Results-To-This-Folder 8 304 190 13
Comma 44 271 50 15
Comma-space 164 271 80 15
Other 324 271 27 15
LABELS
  strip=$(grey mean 482 12 40 12)
  awk -v s="$strip" 'BEGIN { exit !(s < 0.5) }' || {
    verdict="the list's header shows a light strip beside its column ($strip); see $shot"
    return 1
  }
}
wait_for 20 painted_readable || fail "$verdict"
echo "PASS: labels readable on white and the header dark under the dark theme; screenshot $shot"
