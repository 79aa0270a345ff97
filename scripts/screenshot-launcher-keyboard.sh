#!/usr/bin/env bash
# Takes the launcher and shortcuts pages used by the keyboard alone, in the real
# program on a private Xvfb display (1280 x 720 unless XVFB_SCREEN says otherwise)
# with openbox:
#   launcher-keyboard-menu.png  Tab onto the first pinned tile, the menu key opens its menu
#   launcher-keyboard.png       Tab onto the picker grid, ↓ → → move its current entry, Return pins it
#   shortcuts-keyboard.png      Tab onto the first row's 运行
# Usage: scripts/screenshot-launcher-keyboard.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
export XVFB_SCREEN="${XVFB_SCREEN:-1280x720}"
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"

# The launcher's world of entries and scripts; six entries pinned.
source scripts/lib/launcher-world.sh
pinned=""
for f in editor terminal music photos mail notes; do pinned+="{\"string\":\"$apps/$f.desktop\"},"; done

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 40))
start_corvane "{\"tulnar.guideMode\":{\"string\":\"off\"},
 \"tulnar.launchedAppPaths\":{\"array\":[${pinned%,}]},
 \"tulnar.islandShortcutNames\":{\"array\":[{\"string\":\"备份文档\"},{\"string\":\"Sync Photos\"}]}}"
sleep 2
open_main_window
height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
window_shot() { shot "$1" "$((1100 + 2 * rx))x$((height + ry + rx))+$((x - rx))+$((y - ry))"; }
tabs() { for _ in $(seq "$1"); do xdotool key Tab; sleep 0.15; done; }

# The launcher page: the first Tab lands on the sidebar's entry clicked, then the
# clean button, then the tiles (no second page: its buttons are off).
click_sidebar_entry 4
tabs 3
xdotool key Menu
sleep 0.5
window_shot launcher-keyboard-menu
xdotool key Escape
# On past the other five tiles, the search field and the two menus to the grid.
tabs 9
xdotool key Down Right Right Return
sleep 0.5
window_shot launcher-keyboard

# The shortcuts page: the entry clicked, refresh, each chip's run and remove, then
# the first row's 运行.
click_sidebar_entry 5
tabs 7
sleep 0.5
window_shot shortcuts-keyboard
report_stderr
echo "screenshots in $out"
