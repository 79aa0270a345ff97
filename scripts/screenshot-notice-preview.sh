#!/usr/bin/env bash
# Takes docs/screenshots/notice-preview.png: the real program's collapsed island
# showing the weather preview that the notices page's 预览提醒 raises, over a
# stored weather snapshot of 杭州 (the refresh goes to a closed loopback port and
# fails, which keeps the stored one), beside the page's preview row.
# Usage: scripts/screenshot-notice-preview.sh [output-dir]   (default docs/screenshots)
# XVFB_SCREEN=1280x720 takes it at that size (notice-preview-1280x720.png).
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
source scripts/lib/weather-snapshot.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
name=notice-preview
[ "$screen_size" = 1512x982 ] || name="notice-preview-$screen_size"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
export CORVANE_WEATHER_URL=http://127.0.0.1:9
xdotool mousemove 20 $((screen_h - 80))
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.weather.snapshot":{"data":"'"$(snapshot "中雨" "cloud.rain.fill" 14 12)"'"}}'
sleep 2
open_main_window
# The notices page, the seventh sidebar entry; its preview row's 预览提醒.
sleep 2
read_main_window_place
click_sidebar_entry 7
xdotool mousemove $((x + ${PREVIEW_X:-1015})) $((y + ${PREVIEW_Y:-235})) click 1
sleep 1
xdotool mousemove $((x + 600)) $((y + 500))
sleep 1.5
import -window root "$tmp/root.png"
# The top of the screen (the island's pill over the window) down to the preview row.
convert "$tmp/root.png" -crop "${screen_w}x$((y + 340))+0+0" +repage "$out/$name.png"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
