#!/usr/bin/env bash
# Takes the screenshots of a todo change that its reminder could not take: the
# real program's todo page, where a linked todo is completed while the folder of
# its reminder list cannot be written, then
#   island-reminders-not-written.png   the pill with the notice that says so
#   todo-page-sync-write-problem.png   the sync settings sheet, which says it too
# The list folder is made read-only with chmod, or, for the superuser (whom
# permission bits do not bind), by a read-only bind mount in a mount namespace
# of the script's own (unshare -m).
# Usage: scripts/screenshot-sync-write-problem.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ] && [ -z "${CORVANE_OWN_MOUNTS:-}" ]; then
  exec env CORVANE_OWN_MOUNTS=1 unshare -m --propagation private "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

source scripts/lib/read-only-list.sh
uid=6f1c2b9e-3d4a-4e8b-9c1d-2a7f5e0b8c34
make_read_only_list "$tmp/data/corvane/calendars/corvane" "$uid"
export XDG_DATA_HOME="$tmp/data"

todos=$(UID_="$uid" python3 - <<'PY'
import base64, datetime, json, os, uuid
today = datetime.date.today().isoformat()
ref = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
now = (datetime.datetime.now(datetime.timezone.utc) - ref).total_seconds()
def todo(title, order, reminder=None):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": False, "dayKey": today, "createdAt": now - order * 60,
         "priority": "normal", "scheduleKind": "none", "sortOrder": order, "checklist": [], "repeatRule": "none"}
    if reminder:
        t["reminderIdentifier"] = reminder
    return t
items = [todo("交水电费", 0, os.environ["UID_"]), todo("整理本周待办", 1)]
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todo.reminderList":{"string":"待办"},"tulnar.todos":{"data":"'"$todos"'"}}'
sleep 2
open_main_window
click() { # x y, in the window
  xdotool mousemove $((x + $1)) $((y + $2)) click 1
  sleep 1
}
rest() { xdotool mousemove $((x + 700)) $((y + 740)); sleep 0.5; }

# The sidebar's third entry, 待办事项, then the first row's box: 交水电费 is done.
click 39 $((140 + 2 * 50 + 22))
sleep 1
click 346 275
rest
shot island-reminders-not-written "420x36+546+0"
# The overflow menu's 同步设置.
click 982 45
click 1000 110
rest
shot todo-page-sync-write-problem "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))"
