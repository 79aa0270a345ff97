#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr, with a few
# todos (one overdue, today's open and done ones, steps and a repeat), opens the
# island on its todos card and takes screenshots: the card, a row under the
# pointer with its buttons, a row swiped half-way, and the card after a todo is
# added from its field, one ticked off and one deleted.
# Usage: scripts/screenshot-island-todos.sh [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-build/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION="${CORVANE_REDUCE_MOTION:-0}"

todos=$(python3 - <<'PY'
import base64, datetime, json, uuid
today = datetime.date.today()
def key(d): return d.isoformat()
def todo(title, day, done=False, kind="none", minute=None, priority="normal", steps=(), repeat="none", order=0):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": done, "dayKey": key(day),
         "createdAt": 0, "priority": priority, "scheduleKind": kind, "sortOrder": order,
         "checklist": [{"id": str(uuid.uuid4()).upper(), "title": s, "isDone": d} for s, d in steps],
         "repeatRule": repeat}
    if minute is not None: t["dueMinuteOfDay"] = minute
    return t
items = [
    todo("交房租", today - datetime.timedelta(days=2), kind="allDay", priority="important"),
    todo("晨跑 5 公里", today, kind="timed", minute=425, repeat="daily", order=0),
    todo("准备周会材料", today, kind="timed", minute=900, steps=[("大纲", True), ("数据", False), ("演示稿", False)], order=1),
    todo("给妈妈打电话 📞", today, kind="allDay", order=2),
    todo("买牛奶和面包", today, order=3),
    todo("回复邮件", today, done=True, order=4),
]
print(base64.b64encode(json.dumps(items, ensure_ascii=False).encode()).decode())
PY
)
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"todos"},{"string":"pomodoro"}]},
 "tulnar.guideMode":{"string":"off"},
 "tulnar.todos":{"data":"'"$todos"'"}}'
sleep 0.8
# The main window opens at start without a tray host: put it away, so the
# island can take the keyboard for its field.
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
  is_main_window "$w" && xdotool windowminimize "$w"
done
sleep 0.5

# The expanded island is at least 420 wide, centred at 756: the todos card
# starts 20 in, at 566. Below the top bar (46) and the card's padding come the
# header (24), the field (to about 110), then the list: "逾期" and its row at
# 150, "今天" and its first row at 203.
shot() { import -window root -crop 440x270+536+0 +repage "$out/$1.png"; }
card_x=566
xdotool mousemove 756 10 click 1
sleep 3
shot island-todos-card
# Hover the first row of today (晨跑) to bring up its buttons.
row_y=203
xdotool mousemove $(( card_x + 60 )) $row_y
sleep 0.6
shot island-todos-hover
# Half a swipe to the left: the delete affordance shows behind the row.
xdotool mousedown 1
for dx in 5 15 25 35 45 55; do xdotool mousemove $(( card_x + 60 - dx )) $row_y; sleep 0.05; done
sleep 0.3
shot island-todos-swipe
xdotool mousemove $(( card_x + 60 )) $row_y mouseup 1
sleep 0.6
# Add a todo through the field.
xdotool mousemove $(( card_x + 80 )) 98 click 1
sleep 0.3
xdotool type --delay 40 "Buy flowers"
xdotool key Return
sleep 0.6
shot island-todos-added
cp "$tmp/corvane.log" "$out/corvane.log"
echo "screenshots in $out"
