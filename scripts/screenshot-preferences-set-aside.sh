#!/usr/bin/env bash
# Takes docs/screenshots/preferences-set-aside.png: the real program started over
# a preferences file one of whose values does not read ("tulnar.quickNote" holds
# an integer that is not a number) beside ones that do (a todo, the pill's
# settings). The pill says so, and the main window names where the file as it
# was is kept; the home page below it is the one the kept settings give.
# Usage: scripts/screenshot-preferences-set-aside.sh [output-dir]   (default docs/screenshots)
# XVFB_SCREEN=1280x720 takes it at that size (preferences-set-aside-1280x720.png).
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
name=preferences-set-aside
[ "$screen_size" = 1512x982 ] || name="preferences-set-aside-$screen_size"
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
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.quickNote":{"int":"notanumber"},"tulnar.todos":{"data":"'"$todos"'"}}'
sleep 2
open_main_window
xdotool mousemove $((x + 600)) $((y + 500))
sleep 1.5
import -window root "$tmp/root.png"
# The top of the screen (the pill over the window) down through the banner.
convert "$tmp/root.png" -crop "${screen_w}x$((y + 300))+0+0" +repage "$out/$name.png"
ls "$tmp/config/corvane"/preferences.json.unreadable-* >/dev/null || echo "no copy of the file was kept" >&2
