#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox, with no browser to be
# found: no BROWSER, and on the program's PATH only an xdg-open that fails as
# Debian's does with no browser installed (it starts, then exits 3). Opens the
# about page and clicks its 官网首页 chip: the main window shows the page's
# address to copy.
#   main-window-link-notice.png
# Usage: scripts/screenshot-link-notice.sh [output-dir]
# (XVFB_SCREEN=1280x720 for a smaller screen: the name then ends in -1280x720.)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-build/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=0
suffix=""
[ "$screen_size" = 1512x982 ] || suffix="-$screen_size"
# The program finds an xdg-open that opens nothing, and no browser.
mkdir -p "$tmp/bin"
printf '#!/bin/sh\necho "xdg-open: no method available for opening '"'"'$1'"'"'" >&2\nexit 3\n' >"$tmp/bin/xdg-open"
chmod +x "$tmp/bin/xdg-open"
real="$binary"
binary="$tmp/corvane-without-browser"
printf '#!/bin/sh\nexec env -u BROWSER PATH="%s" "%s" "$@"\n' "$tmp/bin" "$real" >"$binary"
chmod +x "$binary"
xdotool mousemove 20 $(( screen_h - 20 ))
start_corvane '{"tulnar.guideMode":{"string":"off"}}'
sleep 2
await_main_window || exit 1
read_main_window_place
# The window's size as the program fitted it to the screen.
w=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
h=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
# The about entry, the ninth of the sidebar (50 px apart from 140 down).
xdotool mousemove $((x + 39)) $((y + 140 + 8 * 50 + 22)) click 1 mousemove $((x + w / 2)) $((y + h / 2))
sleep 2
# 官网首页: the first of the link chips, 177 left of the page's centre, 532 down.
xdotool mousemove $((x + 78 + (w - 78) / 2 - 177)) $((y + 532)) click 1
sleep 0.5
xdotool mousemove $((x + w / 2)) $((y + 300))
sleep 1
shot "main-window-link-notice$suffix" "${w}x${h}+${x}+${y}"
if grep -q . "$tmp/corvane.log"; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
