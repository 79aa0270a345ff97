#!/usr/bin/env bash
# Takes the island's quick note card with a stored note too long for it (7.9 MB
# of lines): its beginning, read-only, and the line under it, at 1512x982 and
# 1280x720 (docs/screenshots/island-quick-note-too-long-<size>.png). At 1512x982
# the note is then cleared and 1 MB pasted: the card at its length
# (island-quick-note-full-1512x982.png).
# Usage: scripts/screenshot-quick-note-long.sh [output-dir]   (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshots}"
mkdir -p "$out"
if [ -z "${XVFB_SCREEN:-}" ]; then
  for size in 1512x982 1280x720; do XVFB_SCREEN=$size "$0" "$out"; done
  exit 0
fi
source scripts/lib/xvfb-session.sh

python3 - "$tmp/prefs.json" <<'EOF'
import json, sys
text, i = [], 0
size = 0
while size < 7_900_000:
    line = f"第 {i} 行：今天要做的事和一些想法，quick note line {i} with ordinary words.\n"
    text.append(line); size += len(line.encode()); i += 1
json.dump({
    "tulnar.enabledModules": {"array": [{"string": "quickNote"}]},
    "tulnar.guideMode": {"string": "off"},
    "tulnar.quickNoteText": {"string": "".join(text)},
    "tulnar.quickNoteSavedAt": {"double": 1797500400},
}, open(sys.argv[1], "w"), ensure_ascii=False)
EOF

start_xvfb
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 80))
start_corvane "$(cat "$tmp/prefs.json")"
sleep 2
# No tray host: the main window opens at start; out of the way.
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
  is_main_window "$w" && xdotool windowminimize "$w"
done
centre=$((screen_w / 2))
# The card (260 wide, its top at y 46) sits 190 left of the island's centre,
# under the header row that makes the island wider than the card.
card_x=$((centre - 190))
xdotool mousemove "$centre" 10
sleep 1.5
xdotool mousemove $((card_x + 130)) 120
sleep 2.5
shot() {
  import -window root "$tmp/root.png"
  convert "$tmp/root.png" -crop 460x270+$((centre - 230))+0 +repage "$out/$1"
}
shot "island-quick-note-too-long-$screen_size.png"
if [ "$screen_size" = 1512x982 ]; then
  xdotool mousemove $((card_x + 260 - 10 - 9 - 28)) 218 click 1
  sleep 0.3
  xdotool click 1
  sleep 0.5
  python3 -c "
import sys
for i in range(20000):
    sys.stdout.write(f'粘贴的第 {i} 行：some ordinary words to fill the clipboard\n')
" | xclip -selection clipboard
  xdotool mousemove $((card_x + 130)) 120 click 1
  sleep 0.3
  xdotool key ctrl+v
  sleep 1.5
  shot "island-quick-note-full-$screen_size.png"
fi
report_stderr
echo "screenshots in $out"
