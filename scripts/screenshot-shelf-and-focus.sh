#!/usr/bin/env bash
# Takes the screenshots of the focus page (timer, tasks, statistics and month
# heatmap), the notices page and its care section, and the island's files panel
# and shelf card (and the panel while a search is typed), and the folder dialog
# its grant button opens: the real
# program on a private Xvfb display with openbox, with a month of focus history
# and a shelf of real files (one deleted after it was staged) in its preferences.
# Usage: scripts/screenshot-shelf-and-focus.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

# The shelf's files, and the preferences that name them.
files="$tmp/files"
mkdir -p "$files/Projects"
head -c 1532000 /dev/zero >"$files/季度报告.pdf"
head -c 48213 /dev/zero >"$files/photo-0412.jpg"
head -c 9120 /dev/zero >"$files/notes.md"
head -c 2048 /dev/zero >"$files/old-draft.txt"
prefs=$(python3 - "$files" <<'PY'
import base64, datetime, json, sys, uuid
files = sys.argv[1]
def data(value):
    return {"data": base64.b64encode(json.dumps(value, ensure_ascii=False).encode()).decode()}
today = datetime.date.today()
completions, minutes = {}, {}
for d in range(1, today.day + 1):
    n = [0, 1, 2, 3, 4, 0, 2, 1, 5, 3][d % 10]
    key = today.replace(day=d).isoformat()
    if n:
        completions[key] = n
        minutes[key] = 25 * n
stats = {"todayCompleted": completions.get(today.isoformat(), 0), "totalCompleted": 86, "weekMinutes": 400,
         "streakDays": 6, "monthlyCompletions": completions, "monthlyMinutes": minutes,
         "lastCompletionDayKey": today.isoformat()}
shelf = [{"id": str(uuid.uuid4()).upper(), "path": f"{files}/{name}", "name": name, "addedAt": 787000000.0 - i}
         for i, name in enumerate(["季度报告.pdf", "photo-0412.jpg", "Projects", "notes.md", "old-draft.txt"])]
print(json.dumps({
    "tulnar.pomodoro.stats": data(stats),
    "tulnar.fileStaging": data(shelf),
    "tulnar.docsBookmark": {"data": base64.b64encode(files.encode()).decode()},
    "tulnar.enabledModules": {"array": [{"string": "pomodoro"}, {"string": "fileStaging"}]},
    "tulnar.expandMode": {"string": "click"},
}, ensure_ascii=False))
PY
)

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_corvane "$prefs"
sleep 2
# Gone after it was staged: the shelf shows it missing once it reads it again.
rm "$files/old-draft.txt"

shot() { import -window root "$tmp/root.png"; }
crop_main() { # crop_main name: the main window with its frame
  read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
  convert "$tmp/root.png" -crop "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))" +repage "$out/$1.png"
}

# The island: a click on the pill opens it on the module strip.
xdotool mousemove 756 12 click 1
sleep 1.5
xdotool mousemove 756 400
sleep 0.5
shot
convert "$tmp/root.png" -crop 760x260+376+0 +repage "$out/island-shelf-card.png"
# The files tab (the third tab of the top bar) opens the files panel.
xdotool mousemove "${FILES_TAB_X:-787}" 22 click 1
sleep 1.5
xdotool mousemove 756 700
sleep 0.5
shot
convert "$tmp/root.png" -crop 960x520+276+0 +repage "$out/island-files-panel.png"
# A click into the search field (right in the panel's header) takes the keyboard; typing filters.
xdotool mousemove 1007 61 click 1
sleep 0.8
xdotool type --delay 120 "pdf"
sleep 1
shot
convert "$tmp/root.png" -crop 960x520+276+0 +repage "$out/island-files-panel-search.png"
xdotool key Escape
sleep 0.5
# A fresh start for the pages, with the island collapsed out of their way.
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
start_corvane "$prefs"
sleep 2

# A second start hands over to the first, which shows its main window.
show_main_window || exit 1
xdotool windowmove "$main" 40 160
sleep 1.5
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
page() { # page index: a click on the sidebar's entry, the pointer then rests in the page
  xdotool mousemove $((x + 39)) $((y + 140 + $1 * 50 + 22)) click 1 mousemove $((x + 700)) $((y + 400))
  sleep 1.5
}
scroll() { # scroll n: n wheel steps down over the page
  for _ in $(seq "$1"); do xdotool click 5; sleep 0.05; done
  sleep 0.8
}

page 5
shot; crop_main focus-page
scroll 12
shot; crop_main focus-page-statistics
page 6
shot; crop_main notices-page
scroll 40
shot; crop_main care-settings

# A start without access to the documents folder and with an empty shelf: the
# files panel's grant button opens the folder dialog (Qt's own, in Chinese).
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
start_corvane "$(python3 -c 'import json, sys; d = json.loads(sys.argv[1]); d.pop("tulnar.docsBookmark"); d.pop("tulnar.fileStaging"); print(json.dumps(d, ensure_ascii=False))' "$prefs")"
sleep 2
xdotool mousemove 756 12 click 1
sleep 1.5
xdotool mousemove "${FILES_TAB_X:-787}" 22 click 1
sleep 1.5
xdotool mousemove "${GRANT_X:-807}" "${GRANT_Y:-317}" click 1
sleep 2
# The dialog opens under the expanded island: moved below it to be seen whole.
dialog=$(xdotool search --name '文件夹以启用文件暂存' | head -n1)
xdotool windowmove "$dialog" 380 470
sleep 1
shot
cp "$tmp/root.png" "$out/island-files-folder-dialog.png"

if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
