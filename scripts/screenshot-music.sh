#!/usr/bin/env bash
# Takes docs/screenshots/island-music-bar.png (the collapsed island's music bar
# with cover art and the wave strip) and island-music-card.png (the expanded
# island's music card with its progress over the visualizer backdrop): the real
# program with the tests' MPRIS player playing a track with cover art.
# Usage: scripts/screenshot-music.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=77 picks the display number; otherwise a free one is used.
# XVFB_SCREEN=1280x720 takes them on a screen of that size, named with it
# (island-music-card-1280x720.png).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${CORVANE_PRIVATE_BUS:-}" ] || CORVANE_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
source scripts/lib/xvfb-session.sh
source scripts/lib/music-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_player
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"musicStream"},{"string":"calendarWeather"}]},
 "tulnar.guideMode":{"string":"off"}, "tulnar.islandVisualizerStyle":{"string":"spectrum"}}'
sleep 8
import -window root "$tmp/root.png"
suffix="${XVFB_SCREEN:+-$XVFB_SCREEN}"
centre=$((screen_w / 2))
# The collapsed panel is 420 wide (music width), centred on the screen.
convert "$tmp/root.png" -crop "440x44+$((centre - 220))+0" +repage "$out/island-music-bar$suffix.png"
[ -n "$suffix" ] || convert "$out/island-music-bar.png" -filter point -resize 200% "$out/island-music-bar@2x.png"

xdotool mousemove "$centre" 10
sleep 3
xdotool mousemove 600 200
sleep 1
import -window root "$tmp/root-expanded.png"
convert "$tmp/root-expanded.png" -crop "760x276+$((centre - 380))+0" +repage "$out/island-music-card$suffix.png"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
