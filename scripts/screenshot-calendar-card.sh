#!/usr/bin/env bash
# Takes docs/screenshots/island-calendar-card.png and its close-ups: the real
# program's expanded island with the calendar-and-weather card (the default
# module) on 10 February 2026, a month with the spring festival holiday and two
# make-up workdays, with todos seeded on a few days; then the day popover of a
# day with todos and the zodiac panel; then, started again on 25 July 2025, the
# first day of a leap month (闰六月), island-calendar-leap-month.png. The
# program's wall clock is shifted to those days by a preloaded shim
# (scripts/lib/shifted-clock.c). The session has no stored forecast; on a
# machine without network the card says there is no weather data and why
# (offline), with no temperature and no backdrop.
# The day popovers are of a day with six open todos (each listed) and of a day
# with nine (as many as the island's height holds, the rest counted).
# Usage: scripts/screenshot-calendar-card.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=77 picks the display number; otherwise a free one is used.
# XVFB_SCREEN=1280x720 for a smaller screen: then only the day popovers are
# taken, their names ending in -1280x720.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

gcc -shared -fPIC -O2 -o "$tmp/shifted-clock.so" scripts/lib/shifted-clock.c -ldl
target=$(date -d '2026-02-10 09:30' +%s)
export CORVANE_CLOCK_SHIFT=$(( target - $(CORVANE_CLOCK_SHIFT=0 date +%s) ))
export LD_PRELOAD="$tmp/shifted-clock.so"
export CORVANE_REDUCE_MOTION=1

# Todos on three days of the month: one day with six open todos, one with more
# than eight.
todos=$(python3 - <<'PY'
import base64, json, uuid
epoch2001 = 978307200
created = 1770700000 - epoch2001
items = []
def todo(title, day, done=False, important=False, minute=None):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": done, "dayKey": day,
         "createdAt": created, "priority": "important" if important else "normal",
         "scheduleKind": "timed" if minute is not None else "allDay", "sortOrder": len(items),
         "checklist": [], "repeatRule": "none"}
    if minute is not None:
        t["dueMinuteOfDay"] = minute
    items.append(t)
todo("回复重要邮件", "2026-02-12", important=True, minute=600)
todo("完成设计评审", "2026-02-12", minute=840)
todo("整理本周待办", "2026-02-12")
todo("预约体检", "2026-02-12", minute=570)
todo("给植物换盆", "2026-02-12")
todo("写周报并发给团队所有成员", "2026-02-12", minute=1050)
todo("给爸妈买年货", "2026-02-13", done=True)
for i, title in enumerate(["贴春联", "包饺子", "打扫卫生", "准备红包", "买烟花", "拜年视频", "订年夜饭", "洗车", "理发"]):
    todo(title, "2026-02-16", important=(i == 0), minute=(540 + 30 * i) if i % 2 == 0 else None)
print(base64.b64encode(json.dumps(items, ensure_ascii=False).encode()).decode())
PY
)

# Starts the program with the given preferences and expands the island over the
# card (the default module).
expand_card() {
  start_corvane "$1"
  sleep 1.5
  # Without a tray host the main window opens at start: out of the way.
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && xdotool windowminimize "$w"
  done
  sleep 0.5
  xdotool mousemove 20 600
  sleep 0.3
  xdotool mousemove "$cx" 10
  sleep 2.5
}

cx=$(( screen_w / 2 ))
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"
crop() { import -window root -crop "$1x$2+$(( cx - 260 ))+0" "$out/$3$suffix.png"; }

start_xvfb +extension RANDR
start_desktop
expand_card '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"data":"'"$todos"'"}}'
# The expanded island is 440 wide, centred on the screen; the card starts 20 inside it.
left=$(( cx - 440 / 2 ))
card_x=$(( left + 20 ))
card_y=46
xdotool mousemove 20 600
sleep 0.3
xdotool mousemove "$cx" 10
sleep 2.5
# Off the tabs (their tooltips), in the gap above the card.
xdotool mousemove "$cx" 40
sleep 0.5
[ -n "$suffix" ] || crop 520 280 island-calendar-card

# The day popover: rest on 16 February (Monday of the third week, first column).
# The grid starts 176 into the card; 30 per column, 23 per day row after the
# title (14 + 4) and weekday rows (12 + 4).
cell_x() { echo $(( card_x + 176 + 30 * $1 + 15 )); }
cell_y() { echo $(( card_y + 14 + 18 + 16 + 23 * $1 + 11 )); }
xdotool mousemove "$(cell_x 0)" "$(cell_y 3)"
sleep 1.2
crop 520 300 island-calendar-day-popover
# Six open todos on 12 February (Thursday of the second week), each listed.
xdotool mousemove "$cx" 40
sleep 0.8
xdotool mousemove "$(cell_x 3)" "$(cell_y 2)"
sleep 1.2
crop 520 300 island-calendar-day-popover-six
[ -z "$suffix" ] || { echo "screenshots in $out"; exit 0; }
xdotool mousemove "$(cell_x 0)" "$(cell_y 3)"
sleep 1.2

# The zodiac panel: a click on the chip at the bottom of the weather column.
xdotool mousemove $(( card_x + 40 )) $(( card_y + 194 - 14 - 8 )) click 1
sleep 1
crop 520 300 island-calendar-zodiac

# The first day of a leap month: the program again, its clock on 25 July 2025.
corvane_pid=${pids[-1]}
kill "$corvane_pid"
wait "$corvane_pid" 2>/dev/null || true
unset 'pids[-1]'
target=$(date -d '2025-07-25 09:30' +%s)
export CORVANE_CLOCK_SHIFT=$(( target - $(CORVANE_CLOCK_SHIFT=0 date +%s) ))
expand_card '{"tulnar.guideMode":{"string":"off"}}'
# The pointer onto the weather column, off the launcher's button and its tooltip.
xdotool mousemove $(( card_x + 100 )) $(( card_y + 110 ))
sleep 1
crop 520 280 island-calendar-leap-month
echo "screenshots in $out"
