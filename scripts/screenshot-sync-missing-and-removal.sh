#!/usr/bin/env bash
# Takes the screenshots of the ways the calendar folder fails a todo, in the
# real program's todo page:
#   missing: three todos linked to reminders, one of them completed, and the
#   calendar folder not there (its disk not mounted). A linked todo is ticked,
#   then the sync sheet's 允许访问 and 立即同步 are pressed:
#     island-calendar-folder-missing.png   the pill's notice, naming the folder
#     todo-page-sync-folder-missing.png    the sheet: the folder told as missing
#   removal: the reminder list's folder read-only; a linked todo is deleted
#   (its row's menu, 删除), then 立即同步 is pressed:
#     island-reminder-not-removed.png      the pill's notice
#     todo-page-sync-removal-refused.png   the sheet, the todo not back
#   and once the folder takes writes again, 立即同步 once more:
#     todo-page-sync-removal-carried-out.png  the reminder removed, the todo still gone
#   standin: the same three todos, and an empty folder with an empty list in
#   the folder's place (as an empty mount point is). 立即同步 is pressed, a
#   linked todo is ticked, and 立即同步 pressed again:
#     island-calendar-folder-stand-in.png  the pill's notice
#     todo-page-sync-folder-stand-in.png   the sheet: told as the missing folder
#                                          is, nothing written into it
#   file: the same three todos, and a file in the folder's place. 允许访问 is
#   pressed, then 立即同步:
#     todo-page-sync-folder-is-a-file.png  the sheet: what is there, what to do
#   unreadable: the same, with a folder nobody may read (mode 000) in its place:
#     todo-page-sync-folder-unreadable.png the sheet: what is there, what to do
#   (the superuser reads any folder: for it the program runs without the
#   capabilities that let it, through setpriv)
# XVFB_SCREEN=1280x720 takes them at that size, named ...-1280x720.png.
# The list folder is made read-only with chmod, or, for the superuser (whom
# permission bits do not bind), by a read-only bind mount in a mount namespace
# of the script's own (unshare -m).
# Usage: scripts/screenshot-sync-missing-and-removal.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
if [ -z "${SYNC_CASE:-}" ]; then
  SYNC_CASE=missing "$0" "$out"
  SYNC_CASE=removal "$0" "$out"
  SYNC_CASE=standin "$0" "$out"
  SYNC_CASE=file "$0" "$out"
  SYNC_CASE=unreadable "$0" "$out"
  exit 0
fi
if [ "$(id -u)" = 0 ] && [ -z "${CORVANE_OWN_MOUNTS:-}" ]; then
  exec env CORVANE_OWN_MOUNTS=1 unshare -m --propagation private "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
mkdir -p "$out"
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"

# A home of its own, so that the folder is named as a user sees it (~/.local/share/...).
export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share"
calendars="$XDG_DATA_HOME/corvane/calendars"
list="$calendars/corvane"
uids=(6f1c2b9e-3d4a-4e8b-9c1d-2a7f5e0b8c34 1d2e3f40-5a6b-4c7d-8e9f-0a1b2c3d4e5f 9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d)
mkdir -p "$XDG_DATA_HOME/corvane"
source scripts/lib/read-only-list.sh
case "$SYNC_CASE" in
  removal) make_read_only_list "$list" "${uids[0]}" ;;
  standin) mkdir -p "$list" && printf '待办\n' >"$list/displayname" ;;
  file) printf 'not a folder\n' >"$calendars" ;;
  unreadable) mkdir -p "$calendars/corvane" && chmod 000 "$calendars" ;;
esac
if [ "$SYNC_CASE" = unreadable ] && [ "$(id -u)" = 0 ]; then
  printf '#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search "%s" "$@"\n' "$binary" >"$tmp/corvane"
  chmod +x "$tmp/corvane"
  binary="$tmp/corvane"
fi

todos=$(CASE="$SYNC_CASE" UIDS="${uids[*]}" python3 - <<'PY'
import base64, datetime, json, os, uuid
today = datetime.date.today().isoformat()
ref = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
now = (datetime.datetime.now(datetime.timezone.utc) - ref).total_seconds()
uids = os.environ["UIDS"].split()
def todo(title, order, reminder=None, done=False):
    t = {"id": str(uuid.uuid4()).upper(), "title": title, "isDone": done, "dayKey": today, "createdAt": now - order * 60,
         "priority": "normal", "scheduleKind": "none", "sortOrder": order, "checklist": [], "repeatRule": "none"}
    if reminder:
        t["reminderIdentifier"] = reminder
    return t
if os.environ["CASE"] != "removal":
    items = [todo("交水电费", 0, uids[0]), todo("取快递", 1, uids[1]), todo("写周报", 2, uids[2], done=True)]
else:
    items = [todo("交水电费", 0, uids[0]), todo("整理本周待办", 1)]
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 80))
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todo.reminderList":{"string":"待办"},"tulnar.todos":{"data":"'"$todos"'"}}'
sleep 2
open_main_window
click() { # x y, in the window
  xdotool mousemove $((x + $1)) $((y + $2)) click "${3:-1}"
  sleep 1
}
rest() { xdotool mousemove $((x + 700)) $((y + 600)); sleep 0.5; }
wheel() { # button (4 up, 5 down) count, over the sheet
  xdotool mousemove $((x + 590)) $((y + 400))
  for _ in $(seq "$2"); do xdotool click "$1"; sleep 0.05; done
  sleep 0.5
}
pill="420x36+$(((screen_w - 420) / 2))+0"
# The window as the screen leaves it (shorter on a small screen), with its frame.
height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
window="$((1100 + 2 * rx))x$((height + ry + rx))+$((x - rx))+$((y - ry))"
# The sheet, 638 high, stands in the middle of the window.
sheet=$(((height - 638) / 2))
open_sync_sheet() { click 982 45; click 1000 110; rest; }
sync_now() { wheel 5 30; click 397 $((sheet + 597)); sleep 2; wheel 4 30; rest; }

# The sidebar's third entry, 待办事项.
click 39 $((140 + 2 * 50 + 22))
sleep 1
case "$SYNC_CASE" in
missing)
  # The first row's box: 交水电费 is done, with no folder to write it to.
  click 346 275
  rest
  shot "island-calendar-folder-missing$suffix" "$pill"
  open_sync_sheet
  click 775 $((sheet + 395)) # 提醒事项同步's 允许访问
  sync_now
  shot "todo-page-sync-folder-missing$suffix" "$window"
  [ ! -e "$calendars" ] || { echo "the calendar folder was made" >&2; exit 1; }
  ;;
removal)
  # The first row's menu (right button), 删除.
  click 500 275 3
  click 540 355
  rest
  shot "island-reminder-not-removed$suffix" "$pill"
  open_sync_sheet
  sync_now
  shot "todo-page-sync-removal-refused$suffix" "$window"
  # The folder writable again: the next pass removes the reminder.
  make_list_writable
  sync_now
  shot "todo-page-sync-removal-carried-out$suffix" "$window"
  [ ! -e "$list/${uids[0]}.ics" ] || { echo "the reminder is still there" >&2; exit 1; }
  ;;
standin)
  open_sync_sheet
  sync_now
  xdotool key Escape
  sleep 1
  # The first row's box: 交水电费 is done, with nowhere to write it.
  click 346 275
  rest
  shot "island-calendar-folder-stand-in$suffix" "$pill"
  open_sync_sheet
  sync_now
  shot "todo-page-sync-folder-stand-in$suffix" "$window"
  [ "$(ls -A "$calendars")" = corvane ] && [ "$(ls -A "$list")" = displayname ] ||
    { echo "something was written into the empty folder" >&2; exit 1; }
  ;;
file | unreadable)
  open_sync_sheet
  click 775 $((sheet + 395)) # 提醒事项同步's 允许访问
  sync_now
  if [ "$SYNC_CASE" = file ]; then
    shot "todo-page-sync-folder-is-a-file$suffix" "$window"
    [ "$(cat "$calendars")" = "not a folder" ] || { echo "the file in the folder's place was changed" >&2; exit 1; }
  else
    shot "todo-page-sync-folder-unreadable$suffix" "$window"
    [ "$(stat -c %a "$calendars")" = 0 ] || { echo "the folder's mode was changed" >&2; exit 1; }
    chmod 700 "$calendars"
  fi
  ;;
esac
