#!/usr/bin/env bash
# Takes the main window's sidebar used by the keyboard alone, in the real program
# (opened by a second start, as a user would) on a private Xvfb display with
# openbox: Tab onto the selected entry, ↓ twice, Return (the todo page shows and
# its entry keeps the keyboard, with its ring and its name):
#   main-window-sidebar-keyboard.png   the framed window
# XVFB_SCREEN=1280x720 takes it at that size, named ...-1280x720.png.
# Usage: scripts/screenshot-sidebar-keyboard.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 40))
start_corvane '{"tulnar.guideMode":{"string":"off"}}'
sleep 2
open_main_window
xdotool key Tab
sleep 0.5
xdotool key Down Down Return
sleep 2
height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
shot "main-window-sidebar-keyboard$suffix" "$((1100 + 2 * rx))x$((height + ry + rx))+$((x - rx))+$((y - ry))"
report_stderr
echo "screenshots in $out"
