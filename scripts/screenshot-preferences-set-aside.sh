#!/usr/bin/env bash
# Takes docs/screenshots/preferences-set-aside.png: the real program started over
# a preferences file one of whose values does not read ("tulnar.bounceLevel"
# holds bytes that are not UTF-8) beside ones that do (a todo, the pill's
# settings). The pill says so, and the main window names where the file as it
# was is kept; the home page below it is the one the kept settings give.
# SET_ASIDE=todos takes preferences-todos-set-aside.png instead: the todo list
# stored is a string, not a list; the pill and the main window tell where it is
# kept, and the 待办 page is empty.
# Usage: scripts/screenshot-preferences-set-aside.sh [output-dir]   (default docs/screenshots)
# XVFB_SCREEN=1280x720 takes it at that size (preferences-set-aside-1280x720.png).
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
case="${SET_ASIDE:-value}"
name=preferences-set-aside
[ "$case" = todos ] && name=preferences-todos-set-aside
[ "$screen_size" = 1512x982 ] || name="$name-$screen_size"
todos=$(python3 - <<'PY'
import base64, datetime, json, uuid
today = datetime.date.today().isoformat()
ref = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
now = (datetime.datetime.now(datetime.timezone.utc) - ref).total_seconds()
items = [{"id": str(uuid.uuid4()).upper(), "title": "交水电费", "isDone": False, "dayKey": today, "createdAt": now,
          "priority": "normal", "scheduleKind": "none", "sortOrder": 0, "checklist": [], "repeatRule": "none"}]
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 80))
if [ "$case" = todos ]; then
  start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"string":"not a list"}}'
else
  start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.bounceLevel":{"string":"bad '$'\xff\xfe''"},"tulnar.todos":{"data":"'"$todos"'"}}'
fi
sleep 2
open_main_window
xdotool mousemove $((x + 600)) $((y + 500))
sleep 1.5
import -window root "$tmp/root.png"
# The top of the screen (the pill over the window) down through the banner.
convert "$tmp/root.png" -crop "${screen_w}x$((y + 300))+0+0" +repage "$out/$name.png"
if [ "$case" = todos ]; then
  grep -q '"tulnar.todos.unreadable"' "$tmp/config/corvane/preferences.json" 2>/dev/null ||
    echo "the todo list was not kept aside in the file (it is written at the first change)" >&2
else
  ls "$tmp/config/corvane"/preferences.json.unreadable-* >/dev/null || echo "no copy of the file was kept" >&2
fi
