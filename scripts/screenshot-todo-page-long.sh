#!/usr/bin/env bash
# Takes the todo page with a list longer than the page: the real program's main
# window on a private Xvfb display with openbox, thirty of today's todos seeded
# into the preferences (one with ten steps and a time), the list scrolled down by
# the wheel and the pointer resting on a row: its ✓ and × buttons at the row's
# end, the scroll bar beside the rows in the list's margin.
#   todo-page-long-list.png
# Usage: scripts/screenshot-todo-page-long.sh [output-dir]   (default docs/screenshots)
# (XVFB_SCREEN=1280x720 for a smaller screen: the name then ends in -1280x720.)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"
xdotool mousemove 20 $(( screen_h - 20 ))
todos=$(python3 - <<'PY'
import base64, datetime, json, uuid
today = datetime.date.today().isoformat()
def todo(title, order, kind="none", minute=None, steps=(), repeat="none"):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": False, "dayKey": today, "createdAt": 0,
         "priority": "normal", "scheduleKind": kind, "sortOrder": order, "repeatRule": repeat,
         "checklist": [{"id": str(uuid.uuid4()).upper(), "title": s, "isDone": d} for s, d in steps]}
    if minute is not None:
        t["dueMinuteOfDay"] = minute
    return t
items = [todo("整理第 %d 份会议纪要" % (i + 1), i, "timed", 9 * 60 + 15 * i) for i in range(28)]
items.append(todo("季度复盘与下季度计划：数据、结论和下一步安排", 28, "timed", 17 * 60 + 5,
                  [("第 %d 步" % (i + 1), i < 3) for i in range(10)], "daily"))
items.append(todo("买牛奶和面包", 29))
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"data":"'"$todos"'"}}'
sleep 2
await_main_window || exit 1
read_main_window_place
w=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
h=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
# The sidebar's third entry, 待办事项.
xdotool mousemove $((x + 39)) $((y + 140 + 2 * 50 + 22)) click 1
sleep 2
# The wheel over the list, down to its end; then the pointer on the last but
# one row (the one with ten steps), half-way along it.
xdotool mousemove $((x + 78 + (w - 78) / 2)) $((y + h / 2))
for _ in $(seq 30); do xdotool click 5; sleep 0.03; done
sleep 1
xdotool mousemove $((x + 78 + (w - 78) / 2)) $((y + h - 16 - 16 - 60 - 55 - 27))
sleep 1
# A notch up and back down: the scroll bar shows while the list moves (it
# fades out half a second after), the pointer still on the row.
xdotool click 4 click 5
sleep 0.25
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/todo-page-long-list$suffix.png"
report_stderr
echo "screenshots in $out"
