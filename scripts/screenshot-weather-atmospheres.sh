#!/usr/bin/env bash
# Takes docs/screenshots/island-weather-<mood>.png for each weather mood (sun,
# wind, rain, snow): the real program's expanded island with the
# calendar-and-weather card over its animated backdrop. Each run starts from a
# stored weather snapshot whose condition and wind pick the mood (a failed
# refresh keeps the stored one); the backdrop moves, on the shader path when the
# display has OpenGL (llvmpipe under Xvfb). Then the weather card gallery of the
# notices page with each mood chosen (weather-cards-<mood>.png).
# Usage: scripts/screenshot-weather-atmospheres.sh [output-dir]   (default docs/screenshots)
# island-calendar-weather-rain-software-renderer.png is the rain shot taken with
# QT_QUICK_BACKEND=software in the environment, cropped 440x260.
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
export CORVANE_REDUCE_MOTION=0

source scripts/lib/weather-snapshot.sh

start_xvfb +extension GLX
start_desktop

shoot_card() { # mood condition symbol temperature wind
  local prefs
  prefs='{"tulnar.guideMode":{"string":"off"},"tulnar.expandMode":{"string":"click"},
    "tulnar.weather.snapshot":{"data":"'"$(snapshot "$2" "$3" "$4" "$5")"'"}}'
  start_corvane "$prefs"
  local pid=${pids[-1]}
  sleep 1.5
  # Without a tray host the main window opens at start: out of the way.
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && xdotool windowminimize "$w"
  done
  xdotool mousemove 756 12 click 1
  sleep 4 # the morph and the cards' bloom, slower on a loaded machine
  xdotool mousemove 756 600
  sleep 1.5
  # The expanded island is 440 wide, centred at 756; the card starts 20 inside it.
  import -window root -crop 440x240+536+0 +repage "$out/island-weather-$1.png"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  unset 'pids[-1]'
  if grep -q . "$tmp/corvane.log"; then
    echo "corvane wrote to stderr ($1):" >&2
    cat "$tmp/corvane.log" >&2
  fi
}

shoot_card sun "晴" "sun.max.fill" 27 8
shoot_card wind "多云" "cloud.fill" 18 32
shoot_card rain "中雨" "cloud.rain.fill" 14 12
shoot_card snow "小雪" "cloud.snow.fill" -3 10

# The gallery: the notices page (seventh sidebar entry) scrolled to it, each mood
# chosen by its chip.
start_corvane '{"tulnar.guideMode":{"string":"off"}}'
sleep 2
open_main_window
xdotool mousemove $((x + 39)) $((y + 140 + 6 * 50 + 22)) click 1 mousemove $((x + 700)) $((y + 400))
sleep 1.5
# Scrolled a wheel step at a time until the whole gallery is in the window: its
# top edge is the first row of its dark panel (#12141C) beside its left edge.
top=""
for _ in $(seq 40); do
  import -window root "$tmp/root.png"
  top=$(convert "$tmp/root.png" -crop 1x760+$((x + 130))+"$y" +repage txt:- | awk -F'[:,]' '/#12141C/ && t == "" {t = $2} END {print t}')
  if [ -n "$top" ] && [ "$top" -gt 20 ] && [ "$top" -lt 250 ]; then break; fi
  top=""
  xdotool click 5
  sleep 0.4
done
[ -n "$top" ] || { echo "the weather card gallery did not come into view" >&2; exit 1; }
top=$((y + top))
mood=(sun wind rain snow)
chip_dx=(144 208 269 331) # the chips' centres from the window's left edge, 85 below the gallery's top
for i in 0 1 2 3; do
  xdotool mousemove $((x + chip_dx[i])) $((top + 85)) click 1 mousemove $((x + 700)) $((y + 700))
  sleep 1.2
  import -window root -crop 980x480+$((x + 100))+$((top - 3)) +repage "$out/weather-cards-${mood[i]}.png"
done
echo "screenshots in $out"
