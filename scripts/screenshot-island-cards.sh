#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr, with the
# music (nothing playing), calendar, system status, todos and focus cards on and
# todos whose steps and time leave little room for their titles (one of them
# with ten steps), and takes
# screenshots of the island's first opening after start, at rest (the
# background style showing around the cards while no music plays), and a
# close-up of the todos card with the rows whose titles give way to their times.
# Usage: scripts/screenshot-island-cards.sh [output-dir]
# (XVFB_SCREEN=1280x720 for a smaller screen: the names then end in -1280x720.)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-build/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION="${CORVANE_REDUCE_MOTION:-0}"
cx=$(( screen_w / 2 ))
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"

todos=$(python3 - <<'PY'
import base64, datetime, json, uuid
today = datetime.date.today()
def todo(title, minute=None, steps=(), order=0, repeat="none"):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": False, "dayKey": today.isoformat(),
         "createdAt": 0, "priority": "normal", "scheduleKind": "timed" if minute is not None else "none",
         "sortOrder": order, "repeatRule": repeat,
         "checklist": [{"id": str(uuid.uuid4()).upper(), "title": s, "isDone": d} for s, d in steps]}
    if minute is not None: t["dueMinuteOfDay"] = minute
    return t
items = [todo("准备周会材料并发给团队", 900, [("大纲", True), ("数据", False)], 0),
         todo("季度复盘与下季度计划", 545, [("第%d步" % i, i < 3) for i in range(10)], 1, "daily"),
         todo("买牛奶和面包", order=2)]
print(base64.b64encode(json.dumps(items, ensure_ascii=False).encode()).decode())
PY
)
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"musicStream"},{"string":"calendarWeather"},
 {"string":"systemMonitor"},{"string":"todos"},{"string":"pomodoro"}]},
 "tulnar.guideMode":{"string":"off"},
 "tulnar.todos":{"data":"'"$todos"'"}}'
sleep 0.8
# The main window opens at start without a tray host: put it away.
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
  is_main_window "$w" && xdotool windowminimize "$w"
done
sleep 0.5

# The island holds the five cards at its widest, 1100, centred on the screen.
area="1120x270+$(( cx - 560 ))+0"
xdotool mousemove $cx 10
sleep 2
shot "island-cards$suffix" "$area"
# The todos card, the fourth, after 320 (music's room), 400 and 210 and their
# gaps: one notch of the wheel over the strip scrolls it 120 into view.
xdotool mousemove $cx 150 click 5
sleep 1
card_x=$(( cx - 550 + 20 + 320 + 16 + 400 + 16 + 210 + 16 - 120 ))
shot "island-todos-row-time$suffix" "196x220+$(( card_x - 10 ))+40"
cp "$tmp/corvane.log" "$out/corvane.log"
echo "screenshots in $out"
