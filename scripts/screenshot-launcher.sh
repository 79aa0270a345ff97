#!/usr/bin/env bash
# Takes the launcher and shortcuts screenshots of the real program on a private
# Xvfb display with openbox and xcompmgr: the launcher page and the shortcuts
# page of the main window, the expanded island with the launcher and shortcuts
# cards (after a shortcut ran), and the island's launchpad panel while a search
# is typed (and its sort menu opened then, ↑ pressed; then Tab moved on to the
# kind menu's button), and the shortcuts page of a fresh install (no shortcuts folder yet).
# The applications are a temporary XDG tree of desktop entries (with
# generated icons, and one whose icon no theme has) plus the system's own; the
# shortcuts are scripts in a temporary shortcuts folder. Fourteen are pinned:
# the card pages them. The island's cards and the launchpad's Tab focus are taken at 1280 x 720 too.
# Usage: scripts/screenshot-launcher.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
small="${CORVANE_SMALL_SCREEN_PASS:-}"
if [ -z "$small" ] && [ -z "${CORVANE_PRIVATE_BUS:-}" ]; then
  # The island's cards on a small screen: the same script on a display of that size.
  CORVANE_SMALL_SCREEN_PASS=1 XVFB_SCREEN=1280x720 bash "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

source scripts/lib/launcher-world.sh

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=0
xdotool mousemove 20 900
pinned=""
for f in ghost editor terminal music photos mail calendar files browser notes calculator maps weather; do
  pinned+="{\"string\":\"$apps/$f.desktop\"},"
done
pinned+="{\"string\":\"/usr/share/applications/debian-xterm.desktop\"}"
start_corvane "{\"tulnar.enabledModules\":{\"array\":[{\"string\":\"appLauncher\"},{\"string\":\"shortcuts\"}]},
 \"tulnar.launchedAppPaths\":{\"array\":[$pinned]},
 \"tulnar.islandShortcutNames\":{\"array\":[{\"string\":\"备份文档\"},{\"string\":\"Sync Photos\"}]}}"
sleep 1.5

# The island: hover to open, run the first shortcut. The home island is 420
# wide (its least), centred on the screen (at 756 on the large one): the
# launcher card's title sits at (606, 68) and the shortcuts card's first row at
# (800, 92).
dx=$((screen_w / 2 - 756))
xdotool mousemove $((756 + dx)) 10
sleep 0.4
xdotool mousemove $((700 + dx)) 120
sleep 1.5
xdotool mousemove $((800 + dx)) 92 click 1
sleep 1.2
if [ -n "$small" ]; then
  import -window root "$out/island-launcher-cards-1280x720.png"
  # The launchpad panel (the card's title opens it), with the keyboard moved on
  # by Tab from its search field to the kind menu's button, which shows it.
  xdotool mousemove $((606 + dx)) 68 click 1
  sleep 1.5
  xdotool mousemove $((980 + dx)) 61 click 1
  sleep 0.5
  xdotool type --delay 150 "er"
  xdotool key Tab
  sleep 0.8
  import -window root -crop 1040x560+$((236 + dx))+0 "$out/island-launchpad-tab-focus-1280x720.png"
  exit 0
fi
import -window root -crop 560x300+476+0 "$out/island-launcher-cards.png"

# The card's title opens the launchpad panel (980 x 520, centred): the
# search field is the third control from the right of its header.
xdotool mousemove 606 68 click 1
sleep 1.5
import -window root -crop 1040x560+236+0 "$out/island-launchpad.png"
xdotool mousemove 980 61 click 1
sleep 0.5
xdotool type --delay 150 "er"
sleep 0.8
import -window root -crop 1040x560+236+0 "$out/island-launchpad-search.png"
# The sort menu, opened while the search edits (the rightmost control): ↑ right
# after it opens highlights its last entry. Escape closes the menu alone and the
# search field has the keys again; the next Escape closes the island.
xdotool mousemove 1202 61 click 1
sleep 0.8
xdotool mousemove 900 400 key Up
sleep 0.5
import -window root -crop 1040x560+236+0 "$out/island-launchpad-sort-menu-up.png"
xdotool key Escape
sleep 0.3
# Tab takes the keyboard on from the field to the kind menu's button, which
# shows it; the island keeps the keys, and Escape closes it.
xdotool key Tab
sleep 0.5
import -window root -crop 1040x560+236+0 "$out/island-launchpad-tab-focus.png"
xdotool key Escape
xdotool mousemove 20 900
sleep 1

# The main window on the launcher and shortcuts pages.
open_main_window
read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
page_shot() { # sidebar index, file
  xdotool mousemove $((x + 39)) $((y + 140 + $1 * 50 + 22)) click 1 mousemove $((x + 1000)) $((y + 700))
  sleep 2.5
  import -window root "$tmp/root.png"
  convert "$tmp/root.png" -crop "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))" +repage "$out/$2"
}
page_shot 3 main-window-launcher.png
page_shot 4 main-window-shortcuts.png

# A fresh install: a data folder without a shortcuts folder, first launch.
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
unset 'pids[-1]'
export XDG_DATA_HOME="$tmp/fresh-data-home"
mkdir -p "$XDG_DATA_HOME"
start_corvane "{}"
sleep 1.5
open_main_window
read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
page_shot 4 main-window-shortcuts-fresh-install.png
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
