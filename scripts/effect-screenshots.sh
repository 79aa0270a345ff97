#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr and takes
# screenshots of the island's own tooltip (over the settings gear) and of the
# shine that sweeps over the focus card when a one-minute focus run finishes
# (of a burst of frames around the end of the run, the brightest card is kept).
# Takes a little over a minute. Usage: scripts/effect-screenshots.sh [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
binary=build/default/src/corvane
[ -x "$binary" ] || { echo "build corvane first (cmake --build --preset default)" >&2; exit 1; }

source scripts/lib/xvfb-session.sh
start_xvfb +extension RANDR

start_desktop

# The focus card alone in the strip, with a one-minute task as the active one.
tasks=$(printf '[{"id":"4B5E0C1A-2F3D-4E5A-8B6C-7D8E9F0A1B2C","name":"快速专注","durationMinutes":1,"isPreset":false}]' | base64 -w0)
mkdir -p "$tmp/config/corvane"
cat >"$tmp/config/corvane/preferences.json" <<JSON
{"version":1,"values":{
 "tulnar.enabledModules":{"array":[{"string":"pomodoro"}]},
 "tulnar.pomodoro.tasks":{"data":"$tasks"},
 "tulnar.guideMode":{"string":"off"}}}
JSON

# Animations advance one frame step per drawn frame, so the short shine is drawn
# in many frames even when llvmpipe draws slowly.
export XDG_CONFIG_HOME="$tmp/config" CORVANE_REDUCE_MOTION=0 QSG_FIXED_ANIMATION_STEP=1
"$binary" >"$tmp/corvane.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do xdotool search --name '^Corvane$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.8

# The expanded island is 420 wide, centred at 756: the gear sits 20 inside its
# right edge, the 112 x 194 focus card 20 inside its left edge and 46 down, with
# its start button at (23, 135) in the card.
crop=460x300+526+0
left=$(( 756 - 210 ))
xdotool mousemove 756 10
sleep 1.2
xdotool mousemove $(( left + 420 - 30 )) 22
sleep 1.3
import -window root -crop "$crop" "$out/island-tooltip.png"

xdotool mousemove $(( left + 20 + 23 )) $(( 46 + 135 )) click 1
started=$(date +%s.%N)
xdotool mousemove $(( left + 20 + 56 )) 200
# The run ends 60 s after the click and its shine lasts 0.45 s; a grab takes
# longer than that, so grabs start every 40 ms around the end, side by side.
mkdir -p "$tmp/frames"
sleep "$(echo "$started + 58.8 - $(date +%s.%N)" | bc)"
grabs=()
for i in $(seq -w 60); do
  import -window root -crop "$crop" "$tmp/frames/island-$i.png" & grabs+=($!)
  sleep 0.04
done
wait "${grabs[@]}"
best=$(for f in "$tmp"/frames/island-*.png; do
  echo "$(convert "$f" +repage -crop 112x194+$(( left + 20 - 526 ))+46 -colorspace Gray -format '%[fx:mean]' info:) ${f##*/island-}"
done | sort -rn | head -n1 | cut -d' ' -f2)
cp "$tmp/frames/island-$best" "$out/island-focus-shine.png"
cp "$tmp/corvane.log" "$out/effect-screenshots.log"
echo "screenshots in $out"
