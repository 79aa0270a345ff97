#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr, and takes
# screenshots of the island: collapsed (with the guide hint), expanded by hover
# with the focus-timer card and another module in the strip, collapsed again
# with a running focus timer, and after the pointer left.
# Usage: scripts/island-screenshots.sh [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
binary=build/default/src/corvane
[ -x "$binary" ] || { echo "build corvane first (cmake --build --preset default)" >&2; exit 1; }

source scripts/lib/xvfb-session.sh
start_xvfb +extension RANDR

start_desktop

# Two modules in the strip, the focus card among them, and the guide always on.
mkdir -p "$tmp/config/corvane"
cat >"$tmp/config/corvane/preferences.json" <<'JSON'
{"version":1,"values":{
 "tulnar.enabledModules":{"array":[{"string":"calendarWeather"},{"string":"pomodoro"}]},
 "tulnar.guideMode":{"string":"always"}}}
JSON

export XDG_CONFIG_HOME="$tmp/config" CORVANE_REDUCE_MOTION="${CORVANE_REDUCE_MOTION:-0}"
"$binary" >"$tmp/corvane.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do xdotool search --name '^Corvane$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.8

shot() { import -window root -crop 760x300+376+0 "$out/$1.png"; }

xdotool mousemove 20 600
sleep 0.3
shot island-collapsed
xdotool mousemove 756 10
sleep 1.2
shot island-expanded
# The expanded island is 400 + 16 + 112 + 2 x 20 = 568 wide, centred at 756; the
# focus card is the second card, after the 400-wide calendar card and the gap.
card_x=$(( 756 - 568 / 2 + 20 + 400 + 16 ))
xdotool mousemove $(( card_x + 24 )) 181 click 1
sleep 1.2
shot island-expanded-timer-running
xdotool mousemove 756 700
sleep 1.5
shot island-collapsed-timer-running
cp "$tmp/corvane.log" "$out/corvane.log"
echo "screenshots in $out"
