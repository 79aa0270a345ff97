#!/usr/bin/env bash
# Takes the general settings page of the real program on a private Xvfb display
# with openbox: docs/screenshots/settings-top.png (application entry, shortcut,
# island basics), settings-island.png (the island's behaviour and appearance
# sections) and settings-bottom.png (the end of the page), window frame included.
# Usage: scripts/screenshot-settings.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=0
xdotool mousemove 20 900
# Values off their defaults, so the shots show the labels' number formats.
start_corvane '{"tulnar.islandWidthOffset":{"double":12.6},"tulnar.hoverDelay":{"double":0.35},"tulnar.dwellSeconds":{"double":2.5},"tulnar.expandMode":{"string":"click"}}'
# Without a tray host the main window opens at start.
find_main_window
click_sidebar_entry 8
shoot_main_window settings-top.png
# Wheel steps down to the island sections, then to the end of the page.
xdotool click --repeat 3 --delay 60 5
sleep 1.5
shoot_main_window settings-island.png
xdotool click --repeat 40 --delay 30 5
sleep 1.5
shoot_main_window settings-bottom.png
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
