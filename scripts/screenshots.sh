#!/usr/bin/env bash
# Takes the island screenshots of docs/screenshots from the real program on a
# private Xvfb display (1512x982) with openbox and xcompmgr over a gradient
# wallpaper:
#   island-collapsed-water-reminder.png       the pill with the first-launch reminder
#   island-collapsed-water-reminder-zoom.png  its capsule at 6x (grayscale text, colour emoji)
#   island-expanded-{home,launchpad,files,ai}.png  the open island on each tab, same framing
#   island-pin-unpinned.png, island-pin-pinned.png  the pin button beside the gear at 3x
# Usage: scripts/screenshots.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=73 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR

start_desktop
# A tray host as on a desktop: without one, a start opens the main window too.
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
# First launch (so the water reminder shows), with the calendar card and the focus card.
export CORVANE_REDUCE_MOTION=0
xdotool mousemove 20 600
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"calendarWeather"},{"string":"pomodoro"}]}}'
sleep 4

zoom() { convert "$out/$1.png" -filter point -resize "$2" "$out/$1.png"; }

shot island-collapsed-water-reminder 600x90+456+0
# The capsule sits centred in the 160-wide collapsed panel.
shot island-collapsed-water-reminder-zoom 150x34+681+0
zoom island-collapsed-water-reminder-zoom 600%

# Hover opens the island; the tabs keep one place on screen, so one set of
# coordinates reaches them on every panel. Every panel shares one framing.
# After each click the pointer rests inside the island below the cards, away from any tooltip.
xdotool mousemove 756 12
sleep 0.5
xdotool mousemove 696 248
sleep 1.5
frame=1060x540+226+0
shot island-expanded-home "$frame"
for tab in launchpad:721 files:787 ai:833 home:631; do
  xdotool mousemove "${tab#*:}" 24 click 1 mousemove 696 248
  sleep 1.5
  [ "${tab%%:*}" = home ] || shot "island-expanded-${tab%%:*}" "$frame"
done

# The pin button, beside the gear at the top right of the open island.
corner=160x64+912+0
shot island-pin-unpinned "$corner"
xdotool mousemove 975 24 click 1 mousemove 696 248
sleep 1
shot island-pin-pinned "$corner"
zoom island-pin-unpinned 300%
zoom island-pin-pinned 300%

if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
