#!/usr/bin/env bash
# Takes docs/screenshots/island-collapsed-water-window-{open,closed}.png from the
# real program: the collapsed island just before 22:00 with the water reminder (default
# settings: water from 09:00 until 22:00), and the same pill once the window has
# closed at 22:00, when the next notice pass has taken the reminder away. The
# program runs in a time zone whose local time is now just before 22:00, so its
# clocks and timers run as they do for a user (a shifted wall clock upsets Qt's
# timers: the 30 s notice pass never came again).
# Usage: scripts/screenshot-water-window.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=82 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

started=$(date +%s)
# Seconds east of UTC that make the local time 21:58:50 now (POSIX TZ counts west).
east=$(( ((21 * 3600 + 58 * 60 + 50) - started % 86400 + 86400) % 86400 ))
export TZ=$(printf 'WTR-%02d:%02d:%02d' $((east / 3600)) $((east % 3600 / 60)) $((east % 60)))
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
