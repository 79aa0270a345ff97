#!/usr/bin/env bash
# Takes docs/screenshots/island-collapsed-water-window-{open,closed}.png from the
# real program: the collapsed island just before 22:00 with the water reminder (default
# settings: water from 09:00 until 22:00), and the same pill once the window has
# closed at 22:00, when the next notice pass has taken the reminder away. The
# program's wall clock is shifted to that evening by a preloaded shim
# (scripts/lib/shifted-clock.c); it then runs on in real time.
# Usage: scripts/screenshot-water-window.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=82 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

gcc -shared -fPIC -O2 -o "$tmp/shifted-clock.so" scripts/lib/shifted-clock.c -ldl
started=$(date +%s)
export CORVANE_CLOCK_SHIFT=$(( $(date -d 'today 21:58:50' +%s) - started ))
export LD_PRELOAD="$tmp/shifted-clock.so"
export CORVANE_REDUCE_MOTION=1

start_xvfb
start_desktop
xdotool mousemove 20 600
start_corvane '{"tulnar.guideMode":{"string":"off"}}'

# The first notice pass runs once the island is on screen, well before 22:00.
sleep 6
shot island-collapsed-water-window-open 600x90+456+0
# The passes run every 30 s: the first after 22:00 finds the window closed.
left=$(( started + 160 - $(date +%s) ))
if [ "$left" -gt 0 ]; then sleep "$left"; fi
shot island-collapsed-water-window-closed 600x90+456+0

if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
