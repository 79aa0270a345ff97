#!/usr/bin/env bash
# Takes docs/screenshots/island-card-system-monitor.png (the expanded island with
# the system-status card, and a close-up of the card) and the weather backdrops:
# the notices page's gallery with each mood chosen in turn, drawn by the shader
# (Xvfb's OpenGL, llvmpipe), weather-atmosphere-<mood>.png, and the same four
# moods on the software scene graph, where the backdrop is drawn with vector
# shapes: weather-atmosphere-drawn.png.
# Usage: scripts/screenshot-weather-and-monitor.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
source scripts/lib/main-window.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=0
xdotool mousemove 20 900
prefs='{"tulnar.enabledModules":{"array":[{"string":"systemMonitor"}]},"tulnar.expandMode":{"string":"click"},
 "tulnar.guideMode":{"string":"off"}}'
start_corvane "$prefs"
sleep 2

# The island: a click on the pill opens it; one card makes it 420 wide.
xdotool mousemove 756 12 click 1
sleep 2.5
xdotool mousemove 756 600
sleep 1.5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop 460x276+526+0 +repage "$out/island-card-system-monitor.png"
convert "$tmp/root.png" -crop 210x200+566+46 +repage "$out/island-card-system-monitor-zoom.png"
convert "$out/island-card-system-monitor-zoom.png" -filter point -resize 200% "$out/island-card-system-monitor-zoom.png"
xdotool mousemove 756 12 click 1
sleep 1.5

# The gallery on the notices page (sidebar entry 7), scrolled into view; a
# second start hands over to the first, which shows its main window.
"$binary" >>"$tmp/corvane.log" 2>&1
find_main_window
click_sidebar_entry 7
for _ in $(seq "${GALLERY_SCROLL:-8}"); do xdotool click 5; sleep 0.05; done
sleep 1.5
shoot_main_window weather-gallery-page.png
