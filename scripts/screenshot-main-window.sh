#!/usr/bin/env bash
# Takes the main window's screenshots in docs/screenshots: the real program's
# main window (opened by a second start, as a user would) on a private Xvfb
# display with openbox, window frame included, each page chosen by a sidebar click:
#   main-window-home.png     the home page, with custom side icons and three modules on
#   main-window-home-modules.png     the home page scrolled to its module row
#   main-window-about.png    the about page, top
#   main-window-about-feedback.png   the about page scrolled down, feedback card open
#   main-window-sidebar.png  the settings entry selected
#   sidebar-states.png       the sidebar close up: selected entry, hovered entry with its tooltip
# Usage: scripts/screenshot-main-window.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=79 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=0
xdotool mousemove 20 900
start_corvane '{"tulnar.customIconsEnabled":{"bool":true},"tulnar.leftIcon":{"string":"clock"},
 "tulnar.rightIcon":{"string":"battery"},"tulnar.guideMode":{"string":"always"},
 "tulnar.enabledModules":{"array":[{"string":"calendarWeather"},{"string":"pomodoro"},{"string":"todos"}]}}'
sleep 2
show_main_window
# Below the island and its guide hint.
xdotool windowmove "$main" 40 80
sleep 1.5
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
# The decorated frame: the client sits (rx, ry) inside it.
read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')

# Sidebar entry n (0 = home) lies 50 px below the one before, the first 140 down.
entry_y() { echo $((y + 140 + $1 * 50 + 22)); }
# Clicks entry n, then rests the pointer in the page, away from any tooltip.
choose() {
  xdotool mousemove $((x + 39)) "$(entry_y "$1")" click 1 mousemove $((x + 600)) $((y + 400))
  sleep 2
}
shot() {
  import -window root "$tmp/root.png"
  convert "$tmp/root.png" -crop "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))" +repage "$out/$1.png"
}

choose 1
choose 0
shot main-window-home
for _ in $(seq 10); do xdotool click 5; done
sleep 1.5
shot main-window-home-modules
choose 8
shot main-window-about
# The link row's "问题反馈" (at 596, 663 of the page at this size), then the page
# scrolled to its end.
xdotool mousemove $((x + 78 + 596)) $((y + 663)) click 1
sleep 1
xdotool mousemove $((x + 600)) $((y + 400))
for _ in $(seq 10); do xdotool click 5; done
sleep 1.5
shot main-window-about-feedback
choose 7
shot main-window-sidebar
# Home selected, the pointer resting on the todo entry until its tooltip shows.
choose 0
xdotool mousemove $((x + 39)) "$(entry_y 2)"
sleep 1.5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "260x$((ry + 640))+$((x - rx))+$((y - ry))" +repage "$out/sidebar-states.png"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
