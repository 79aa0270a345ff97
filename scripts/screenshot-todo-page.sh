#!/usr/bin/env bash
# Takes the todo page's screenshots in docs/screenshots: the real program's main
# window on a private Xvfb display with openbox, a handful of todos around today
# seeded into the preferences, each scope chosen by a click in the page's scope bar:
#   todo-page-today.png  todo-page-inbox.png  todo-page-scheduled.png
#   todo-page-all.png    todo-page-done.png
#   todo-page-detail.png     the today scope with a todo open in the detail panel
#   todo-page-add-sheet.png  the add sheet
#   todo-page-sync-sheet.png the sync settings sheet, the pointer over a row behind it
#   todo-page-reorder.png    排序 mode, each row with its move arrows
# Usage: scripts/screenshot-todo-page.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
todos=$(python3 - <<'PY'
import base64, datetime, json, uuid
today = datetime.date.today()
ref = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
now = (datetime.datetime.now(datetime.timezone.utc) - ref).total_seconds()
def todo(title, offset, kind="none", minute=None, done=False, important=False, order=0, steps=(), repeat="none"):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": done,
         "dayKey": (today + datetime.timedelta(days=offset)).isoformat(), "createdAt": now - order * 60,
         "priority": "important" if important else "normal", "scheduleKind": kind, "sortOrder": order,
         "checklist": [{"id": str(uuid.uuid4()).upper(), "title": s, "isDone": d} for s, d in steps],
         "repeatRule": repeat}
    if minute is not None:
        t["dueMinuteOfDay"] = minute
    return t
items = [
    todo("提交季度报告", -2, "allDay", important=True),
    todo("回复客户邮件", -1, "timed", 16 * 60),
    todo("晨会同步进度", 0, "timed", 9 * 60 + 30, order=0),
    todo("完成设计评审", 0, "timed", 14 * 60, important=True, order=1,
         steps=[("整理评审意见", True), ("更新原型", False), ("约时间", False)]),
    todo("整理本周待办", 0, "allDay", order=2),
    todo("给植物浇水", 0, order=3, repeat="daily"),
    todo("运动 30 分钟", 0, "timed", 19 * 60, done=True, order=4),
    todo("读完《设计心理学》", 0, order=5),
    todo("买一盏台灯", 1, order=0),
    todo("体检预约", 2, "timed", 8 * 60 + 30, important=True),
    todo("准备周末聚餐", 3, "allDay"),
    todo("预订机票", -3, "timed", 10 * 60, done=True),
    todo("更新简历", -4, done=True),
]
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"data":"'"$todos"'"}}'
sleep 2
open_main_window
click() { # x y, in the window
  xdotool mousemove $((x + $1)) $((y + $2)) click 1
  sleep 1
}
rest() { xdotool mousemove $((x + 700)) $((y + 740)); sleep 0.5; }

# The sidebar's third entry, 待办事项.
click 39 $((140 + 2 * 50 + 22))
sleep 1
# Scope row n of the page's scope bar (the page starts 78 px in).
scope() { click $((78 + 110)) $((124 + $1 * 44)); rest; }
for n in 0 1 2 3 4; do
  scope "$n"
  shoot_main_window "todo-page-$(echo today inbox scheduled all done | cut -d' ' -f$((n + 1))).png"
done
scope 0
# The title of the second row of today's list opens the detail panel.
click 460 429
rest
shoot_main_window todo-page-detail.png
# The panel's close button, then 新建.
click 1066 42
click 1040 45
rest
shoot_main_window todo-page-add-sheet.png
click 400 724 # 取消
# The overflow menu's 同步设置.
click 982 45
click 1000 110
# The pointer over a row beside the sheet: the sheet takes it, the row shows no hover.
xdotool mousemove $((x + 312)) $((y + 260))
sleep 0.5
shoot_main_window todo-page-sync-sheet.png
# Escape closes the sheet; 排序 gives each row its move arrows.
xdotool key Escape
sleep 1
click 884 45
rest
shoot_main_window todo-page-reorder.png

