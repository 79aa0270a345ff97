#!/usr/bin/env bash
# Takes the island's shelf card with three entries (three rows, the footer's
# hint giving way to them) and with five (two rows, "还有 3 项" and the hint):
# the real program on a private Xvfb display with openbox and xcompmgr, the
# shelf and focus cards on, real files on the shelf (Chinese and Latin names,
# one deleted after it was staged).
#   island-shelf-card-three.png  island-shelf-card-five.png
# Usage: scripts/screenshot-shelf-card.sh [output-dir]   (default docs/screenshots)
# (XVFB_SCREEN=1280x720 for a smaller screen: the names then end in -1280x720.)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
cx=$(( screen_w / 2 ))
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"

files="$tmp/files"
mkdir -p "$files/Projects"
head -c 1532000 /dev/zero >"$files/季度报告.pdf"
head -c 48213 /dev/zero >"$files/photo-0412.jpg"
head -c 9120 /dev/zero >"$files/notes.md"
head -c 2048 /dev/zero >"$files/old-draft.txt"
prefs() { # prefs name...: the shelf holding these entries, newest first
  python3 - "$files" "$@" <<'PY'
import base64, json, sys, uuid
files, names = sys.argv[1], sys.argv[2:]
def data(value):
    return {"data": base64.b64encode(json.dumps(value, ensure_ascii=False).encode()).decode()}
shelf = [{"id": str(uuid.uuid4()).upper(), "path": f"{files}/{name}", "name": name, "addedAt": 787000000.0 - i}
         for i, name in enumerate(names)]
print(json.dumps({
    "tulnar.fileStaging": data(shelf),
    "tulnar.docsBookmark": {"data": base64.b64encode(files.encode()).decode()},
    "tulnar.enabledModules": {"array": [{"string": "pomodoro"}, {"string": "fileStaging"}]},
    "tulnar.expandMode": {"string": "click"},
    "tulnar.guideMode": {"string": "off"},
}, ensure_ascii=False))
PY
}

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $(( screen_h - 100 ))
card() { # card name entries...: the island opened over the shelf holding the entries
  local name=$1; shift
  start_corvane "$(prefs "$@")"
  sleep 2
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && xdotool windowminimize "$w"
  done
  sleep 0.5
  xdotool mousemove "$cx" 12 click 1
  sleep 1.5
  xdotool mousemove "$cx" $(( screen_h - 100 ))
  shot "$name$suffix" "760x260+$(( cx - 380 ))+0"
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
}
# Gone after it was staged: the shelf shows it missing once it reads it again.
card island-shelf-card-three 季度报告.pdf photo-0412.jpg Projects
card island-shelf-card-five 季度报告.pdf photo-0412.jpg Projects notes.md gone.txt
report_stderr
echo "screenshots in $out"
