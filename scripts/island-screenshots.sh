#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr, and takes
# screenshots of the island: collapsed (with the guide hint), expanded by hover
# with the focus-timer card and another module in the strip, collapsed again
# with a running focus timer, and after the pointer left.
# Usage: scripts/island-screenshots.sh [output-dir]
# (XVFB_SCREEN=1280x720 for a smaller screen: the names then end in -1280x720.)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-build/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR

start_desktop
# Two modules in the strip, the focus card among them, and the guide always on.
export CORVANE_REDUCE_MOTION="${CORVANE_REDUCE_MOTION:-0}"
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"calendarWeather"},{"string":"pomodoro"}]},
 "tulnar.guideMode":{"string":"always"}}'
sleep 0.8

# The island is centred on the screen.
cx=$(( screen_w / 2 ))
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"
shot() { import -window root -crop 760x300+$(( cx - 380 ))+0 "$out/$1$suffix.png"; }

xdotool mousemove 20 600
sleep 0.3
shot island-collapsed
xdotool mousemove $cx 10
sleep 1.2
shot island-expanded
# The expanded island is 400 + 16 + 112 + 2 x 20 = 568 wide, centred on the
# screen; the focus card is the second card, after the 400-wide calendar card
# and the gap.
card_x=$(( cx - 568 / 2 + 20 + 400 + 16 ))
xdotool mousemove $(( card_x + 24 )) 181 click 1
sleep 1.2
shot island-expanded-timer-running
xdotool mousemove $cx $(( screen_h - 200 ))
sleep 1.5
shot island-collapsed-timer-running
cp "$tmp/corvane.log" "$out/corvane.log"
echo "screenshots in $out"
