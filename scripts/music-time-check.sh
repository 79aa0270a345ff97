#!/usr/bin/env bash
# Holds the music card's time against a real player over minutes: mpv playing a
# generated tone (--ao=null) through mpv-mpris, the island opened by hovering and
# closed again 20 times, with seeks, a pause and a play on the way; at each opening
# three readings of the elapsed time the card shows (read off the screen) beside
# playerctl's position before and after the capture (the card rounds to whole
# seconds). Prints each reading
# and the counts; exits 1 when a reading is off.
# The digits are read with templates learned first from 13 paused positions that
# cover every digit in every place (each taken 2.5 s after its seek).
# Usage: scripts/music-time-check.sh   (XVFB_DISPLAY=N picks the display;
# XVFB_SCREEN=1280x720 another screen size; CORVANE_CPUS pins the program)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 "$((screen_h - 40))"
python3 - "$tmp/tone.wav" <<'PY'
import array, math, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    second = array.array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / 8000)) for i in range(8000))).tobytes()
    w.writeframes(second * 900)
PY
mpv --no-config --no-video --ao=null --script=/usr/lib/mpv-mpris/mpris.so "$tmp/tone.wav" >/dev/null 2>&1 & pids+=($!)
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.enabledModules":{"array":[{"string":"musicStream"}]}}'
sleep 6
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do # without a tray host the first start opens it
  is_main_window "$w" && wmctrl -ic "$w"
done
sleep 2

centre=$((screen_w / 2))
open_island() { xdotool mousemove "$centre" 14; sleep 0.3; xdotool mousemove "$((centre + 4))" 18; sleep 2.5; }
close_island() { xdotool mousemove "$centre" "$((screen_h - 40))"; sleep 2; }
# The elapsed time under the progress bar: 60 x 14 px from (126, 127) in the open
# island, which is 420 wide and centred.
grab() { import -window root -crop "60x14+$((centre - 210 + 126))+127" +repage -colorspace gray -depth 8 "gray:$tmp/label.gray"; }
glyphs() { # learn TEXT | read: the label's glyphs, split at empty columns
  python3 - "$tmp/label.gray" "$tmp/glyphs.json" "$@" <<'PY'
import json, os, sys
data, db_path, mode = open(sys.argv[1], "rb").read(), sys.argv[2], sys.argv[3]
W, H = 60, 14
lit = [[data[y * W + x] > 60 for x in range(W)] for y in range(H)]
cols = [any(lit[y][x] for y in range(H)) for x in range(W)]
shapes, x = [], 0
while x < W:
    if cols[x]:
        s = x
        while x < W and cols[x]:
            x += 1
        shapes.append(json.dumps([[int(v) for v in row[s:x]] for row in lit]))
    else:
        x += 1
db = json.load(open(db_path)) if os.path.exists(db_path) else {}
if mode == "learn":
    text = sys.argv[4]
    if len(text) != len(shapes) or any(db.get(k, c) != c for k, c in zip(shapes, text)):
        sys.exit(f"cannot learn {text} from {len(shapes)} glyphs")
    db.update(zip(shapes, text))
    json.dump(db, open(db_path, "w"))
else:
    print("".join(db.get(k, "?") for k in shapes))
PY
}
clock() { python3 -c "import sys; p = round(float(sys.argv[1])); print(f'{p // 60}:{p % 60:02d}')" "$1"; }

open_island
playerctl pause
sleep 1
for at in 0 71 142 213 284 355 366 427 488 549 600 671 722; do
  playerctl position "$at"
  sleep 2.5
  grab
  glyphs learn "$(clock "$(playerctl position)")"
done
playerctl position 30
playerctl play
sleep 2

total=0 exact=0 off=0 start=$(date +%s)
for cycle in $(seq 20); do
  close_island
  sleep $((cycle % 4 + 1))
  case $cycle in
    5) playerctl position 200 ;;
    9) playerctl pause ;;
    10) playerctl play ;;
    13) playerctl position 15- ;;
    17) playerctl position 500 ;;
  esac
  open_island
  for reading in 1 2 3; do
    before=$(playerctl position)
    grab
    after=$(playerctl position)
    shown=$(glyphs read)
    total=$((total + 1))
    # The same: a whole second from the player's position before the capture,
    # rounded, to its position after it.
    if python3 -c "import sys; m, _, s = sys.argv[1].partition(':'); shown = int(m) * 60 + int(s) if m.isdigit() and s.isdigit() else -1; sys.exit(not round(float(sys.argv[2])) <= shown <= round(float(sys.argv[3])))" "$shown" "$before" "$after"; then
      exact=$((exact + 1)) verdict=same
    else
      off=$((off + 1)) verdict=OFF
    fi
    echo "opening $cycle reading $reading: the card $shown, the player $before..$after s: $verdict"
    sleep 2
  done
done
echo "readings $total, the same $exact, off $off, over $(($(date +%s) - start)) s and 20 openings"
[ "$off" = 0 ]
