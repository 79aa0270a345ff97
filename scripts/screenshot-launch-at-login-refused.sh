#!/usr/bin/env bash
# Takes docs/screenshots/launch-at-login-refused.png: the real program's general
# settings page, where 开机启动 is switched on while the disk that holds the
# configuration folder (and so the autostart folder) is full, and the pill that
# says so. The configuration folder is a small tmpfs, filled up once the program
# runs, in a mount namespace of the script's own (unshare -m; superuser only).
# Usage: scripts/screenshot-launch-at-login-refused.sh [output-dir]   (default docs/screenshots)
# XVFB_SCREEN=1280x720 takes it at that size (launch-at-login-refused-1280x720.png).
# XVFB_DISPLAY=N picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "needs the superuser (a tmpfs in a mount namespace)" >&2; exit 1; }
if [ -z "${CORVANE_OWN_MOUNTS:-}" ]; then
  exec env CORVANE_OWN_MOUNTS=1 unshare -m --propagation private "$0" "$@"
fi
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
name=launch-at-login-refused
[ "$screen_size" = 1512x982 ] || name="launch-at-login-refused-$screen_size"
mkdir -p "$tmp/config"
mount -t tmpfs -o size=1m tmpfs "$tmp/config"
trap 'umount "$tmp/config"; cleanup' EXIT
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 $((screen_h - 80))
start_corvane '{"tulnar.guideMode":{"string":"off"}}'
sleep 2
open_main_window
# The general settings page, the eighth sidebar entry.
click_sidebar_entry 8
# The disk is full from here on.
dd if=/dev/zero of="$tmp/config/filler" bs=4k 2>/dev/null || true
# The 开机启动 row's switch.
xdotool mousemove $((x + 1039)) $((y + 342)) click 1
sleep 1
xdotool mousemove $((x + 600)) $((y + 500))
sleep 1.5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "${screen_w}x$((y + 420))+0+0" +repage "$out/$name.png"
[ ! -e "$tmp/config/autostart/corvane.desktop" ] || echo "the autostart entry was written" >&2
