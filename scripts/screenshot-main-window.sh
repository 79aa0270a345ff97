#!/usr/bin/env bash
# Takes docs/screenshots/main-window-sidebar.png: the real program's main window
# (opened by a second start, as a user would) on a private Xvfb display with
# openbox, window frame included, on the page given by a sidebar click.
# Usage: scripts/screenshot-main-window.sh [output-dir]   (default docs/screenshots)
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
start_corvane '{}'
sleep 2
# A second start hands over to the first, which shows its main window.
open_main_window
# A click on the sidebar's settings entry (the eighth, 50 px apart from 140
# down), then the pointer rests in the page, away from any tooltip.
xdotool mousemove $((x + 39)) $((y + 140 + 7 * 50 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
sleep 2
import -window root "$tmp/root.png"
# The decorated frame: the client sits (rx, ry) inside it.
read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
convert "$tmp/root.png" -crop "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))" +repage "$out/main-window-sidebar.png"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshot in $out"
