#!/usr/bin/env bash
# Takes docs/screenshots/island-media-cards.png and one close-up per card: the
# real program's expanded island with the quick note (a stored note with bold
# and underlined words), the camera mirror (no camera under Xvfb: its message)
# and the photos card over a Pictures folder of generated pictures.
# Usage: scripts/screenshot-media-cards.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=77 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

# The Pictures folder (XDG default under HOME), newest picture last written.
export HOME="$tmp/home"
mkdir -p "$HOME/Pictures"
for i in 1 2 3 4 5; do
  convert -size 800x600 "plasma:hsl($((i * 60)),70%,55%)-hsl($((i * 60 + 90)),60%,35%)" -seed "$i" \
    "$HOME/Pictures/photo$i.jpg"
  touch -d "2026-12-0$i 12:00" "$HOME/Pictures/photo$i.jpg"
done

# The stored note as RTF (white, 13 pt, one underlined and one bold run).
rtf=$(python3 - <<'PY'
import base64
def esc(s):
    return ''.join(c if 32 <= ord(c) < 127 and c not in '\\{}' else ('\\par ' if c == '\n' else '\\u%d?' % (ord(c) if ord(c) < 32768 else ord(c) - 65536)) for c in s)
runs = [("今天 ", ""), ("15:00", "\\ul"), (" 产品评审会\n记得带上", ""), ("周报", "\\b"), ("和演示稿 ✅", "")]
body = ''.join('{\\plain\\f0\\cf1\\fs26%s %s}' % (fmt, esc(text)) for text, fmt in runs)
doc = '{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0\\fswiss Sans;}}{\\colortbl;\\red255\\green255\\blue255;}\\pard\\plain\\f0 ' + body + '}'
print(base64.b64encode(doc.encode('ascii')).decode())
PY
)

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_corvane '{"tulnar.enabledModules":{"array":[{"string":"quickNote"},{"string":"mirror"},{"string":"photos"}]},
 "tulnar.guideMode":{"string":"off"},
 "tulnar.quickNoteText":{"string":"今天 15:00 产品评审会\n记得带上周报和演示稿 ✅"},
 "tulnar.quickNoteRTF":{"data":"'"$rtf"'"},
 "tulnar.quickNoteSavedAt":{"double":1797500400}}'
sleep 1.5
xdotool mousemove 756 10
sleep 2.5
# The island counts 260 + 216 + 146 for the cards, 16 apart, 20 in from each side:
# 694 wide, centred at 756. The cards themselves are 260, 146 and 118 wide.
left=$((756 - 694 / 2))
xdotool mousemove $((left + 40)) 248
sleep 1
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop 734x276+$((left - 20))+0 +repage "$out/island-media-cards.png"
convert "$tmp/root.png" -crop 260x194+$((left + 20))+46 +repage "$out/island-card-quick-note.png"
convert "$tmp/root.png" -crop 146x194+$((left + 20 + 260 + 16))+46 +repage "$out/island-card-mirror.png"
convert "$tmp/root.png" -crop 118x194+$((left + 20 + 260 + 16 + 146 + 16))+46 +repage "$out/island-card-photos.png"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
