#!/usr/bin/env bash
# Takes docs/screenshots/island-card-system-monitor.png (the expanded island with
# the system-status card, the machine's own figures) and a close-up of the card.
# Usage: scripts/screenshot-weather-and-monitor.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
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
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
