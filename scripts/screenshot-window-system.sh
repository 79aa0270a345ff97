#!/usr/bin/env bash
# Takes the window-system screenshots in docs/screenshots, of the real program on a
# private Xvfb display with openbox and xcompmgr:
#   tray-icon-dark-panel.png   the tray icon in trayer tinted #202020 (close-up, 4x)
#   tray-icon-light-panel.png  the same in trayer tinted #f0f0f0
#   island-folder-dialog.png   the file shelf's folder dialog below the expanded island
#   main-window-1280x720.png   a 1280 x 720 screen with the main window as it opens
# Usage: scripts/screenshot-window-system.sh [output-dir]   (default docs/screenshots)
# The folder dialog on a 1280 x 720 screen (island-folder-dialog-1280x720.png, once
# renamed): XVFB_SCREEN=1280x720 FILES_TAB_X=671 GRANT_X=691 GRANT_Y=276.
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
small="${CORVANE_SMALL_SCREEN_PASS:-}"
out="${1:-docs/screenshots}"
if [ -z "$small" ] && [ -z "${CORVANE_PRIVATE_BUS:-}" ]; then
  # The main window on a small screen: the same script on a display of that size.
  CORVANE_SMALL_SCREEN_PASS=1 XVFB_SCREEN=1280x720 bash "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1

if [ -n "$small" ]; then
  # Without a tray host the main window opens at start.
  xdotool mousemove 640 650
  start_corvane '{"tulnar.guideMode":{"string":"off"}}'
  sleep 5
  import -window root "$out/main-window-1280x720.png"
  exit 0
fi

# trayer at the top right (100 x 24), drawn in one colour.
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 100 --height 24 \
    --transparent true --alpha 0 --tint "$1" >/dev/null 2>&1 &
  tray_pid=$!
  pids+=($tray_pid)
  sleep 1
}
stop_last_two() { # corvane, then the tray
  for p in "$corvane_pid" "$tray_pid"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
}
tray_shot() {
  import -window root -crop 100x24+1412+0 +repage "$tmp/tray.png"
  convert "$tmp/tray.png" -filter point -resize 400% "$out/$1.png"
}
prefs='{"tulnar.guideMode":{"string":"off"}}'
xdotool mousemove 20 900

start_tray 0x202020
start_corvane "$prefs"
corvane_pid=${pids[-1]}
sleep 3
tray_shot tray-icon-dark-panel
stop_last_two

start_tray 0xf0f0f0
start_corvane "$prefs"
corvane_pid=${pids[-1]}
sleep 3
tray_shot tray-icon-light-panel

# The island opened by a click at the screen's top centre, then its files tab
# (the third tab of the top bar): the files panel, not yet granted a folder,
# asks for one with its button at (807, 318).
xdotool mousemove $(( screen_w / 2 )) 12 click 1
sleep 1.5
xdotool mousemove "${FILES_TAB_X:-787}" 22 click 1
sleep 1.5
xdotool mousemove "${GRANT_X:-807}" "${GRANT_Y:-318}" click 1
sleep 2
import -window root "$out/island-folder-dialog.png"
