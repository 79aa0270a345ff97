#!/usr/bin/env bash
# Whether the island shows anything white as it opens or closes, read from the
# screen (bench_app_island_flash): a build on its own Xvfb (1512x982, or
# XVFB_SCREEN=1280x720) with openbox over a wallpaper without white, fresh
# settings (hover delay 0.08 s, the guide off), a tray host, the renderer Corvane picks.
# Exits 3 when a grab showed white.
# Usage: bench/island-flash-bench.sh [openings [build-folder]]
# Environment:
#   MODULES   "all" (every card, the default) or "default" (the first start's cards)
#   COMPOSITOR=1   runs xcompmgr as well
#   BUSY_CPUS=6,7  keeps the program on those processors with a busy loop on each
#   FLASH_DUMP=dir writes each opening's first white grab there as PNG (FLASH_ALL=1: every grab)
#   XVFB_DISPLAY   the display number (default: a free one)
set -euo pipefail
cd "$(dirname "$0")/.."
openings="${1:-10}"
[ -z "${2:-}" ] || export CORVANE_BUILD_DIR="$2"
source scripts/lib/xvfb-session.sh # sets $build, $binary, $tmp and $pids
source bench/lib/seeded-preferences.sh
probe="${FLASH_PROBE:-$build/bench/bench_app_island_flash}"
[ -x "$probe" ] || { echo "build bench_app_island_flash first" >&2; exit 1; }
start_xvfb
convert -size "${screen_h}x${screen_w}" gradient:'#f2e9d8'-'#1d3557' -rotate 90 -depth 8 "bgra:$tmp/wallpaper.bgra"
python3 scripts/lib/set-root-image.py "$tmp/wallpaper.bgra" "$screen_w" "$screen_h"
openbox >/dev/null 2>&1 & pids+=($!)
# A tray host, so that the first start shows no main window over the island's box.
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
if [ -n "${COMPOSITOR:-}" ]; then
  xcompmgr >/dev/null 2>&1 & pids+=($!)
fi
sleep 0.5
mkdir -p "$tmp/cache"
values='"tulnar.hoverDelay":{"double":0.08},"tulnar.guideMode":{"string":"off"}'
if [ "${MODULES:-all}" = all ]; then
  modules=""
  for m in musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro \
    photos fileStaging aiChat; do modules+="${modules:+,}{\"string\":\"$m\"}"; done
  values+=",\"tulnar.enabledModules\":{\"array\":[$modules]}"
fi
seed_preferences "$tmp/config" "{$values}" hoverDelay=0.08 guideMode=off
pin=()
if [ -n "${BUSY_CPUS:-}" ]; then
  pin=(taskset -c "$BUSY_CPUS")
  for cpu in ${BUSY_CPUS//,/ }; do
    taskset -c "$cpu" sh -c 'while :; do :; done' & pids+=($!)
  done
fi
dump=""
if [ -n "${FLASH_DUMP:-}" ]; then
  mkdir -p "$FLASH_DUMP"
  dump="$tmp/dump"
  mkdir -p "$dump"
fi
echo "== $build, ${screen_size}, modules ${MODULES:-all}, compositor ${COMPOSITOR:-none}," \
  "busy ${BUSY_CPUS:-none} (load average $(cut -d' ' -f1-3 /proc/loadavg))"
status=0
XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" FLASH_DUMP="$dump" \
  "$probe" "$openings" -- "${pin[@]}" "$binary" || status=$?
seed_kept "$tmp/config"
if [ -n "$dump" ]; then
  for f in "$dump"/*.ppm; do
    [ -e "$f" ] && convert "$f" "$FLASH_DUMP/$(basename "${f%.ppm}").png"
  done
fi
exit "$status"
