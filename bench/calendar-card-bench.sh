#!/usr/bin/env bash
# CPU of the whole process with the calendar-and-weather card on screen, under a
# private Xvfb display with openbox:
#   1. the island expanded and pinned with the default module set (the calendar
#      card alone), the pointer resting away from the island, over DURATION
#      seconds (default 30);
#   2. the same process collapsed again, over the same time.
# Each runs twice: with Qt Quick's software renderer and with OpenGL on llvmpipe.
# Context switches count the GUI thread's wake-ups (the card's one-second tick).
# The bench stops with status 1 when the program would not take the seeded settings.
# Usage: bench/calendar-card-bench.sh [duration-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${1:-30}"
source scripts/lib/xvfb-session.sh # checks for the built program: $binary
source bench/lib/seeded-preferences.sh
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
hz=$(getconf CLK_TCK)

measure() { # label pid
  local pid=$2 t0 t1 s0 s1
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  switches() { awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status"; }
  t0=$(ticks); s0=$(switches)
  sleep "$duration"
  t1=$(ticks); s1=$(switches)
  awk -v l="$1" -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v s="$((s1 - s0))" 'BEGIN {
    printf "%-40s %.3f %% of one core over %d s, %.2f wake-ups/s\n", l, 100 * t / hz / d, d, s / d
  }'
}

for backend in software opengl; do
  seed_preferences "$tmp/config-$backend" '{"tulnar.guideMode":{"string":"off"}}' guideMode=off
  env XDG_CONFIG_HOME="$tmp/config-$backend" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND="$backend" \
    "$binary" >"$tmp/corvane-$backend.log" 2>&1 &
  corvane=$!
  pids+=($corvane)
  xdotool mousemove 20 900
  sleep 10 # start-up settles (longer on a loaded machine)
  # Without a tray host the main window opens at start: closed, as a user would.
  for w in $(xdotool search --pid "$corvane" --name '^Corvane$' 2>/dev/null || true); do
    if is_main_window "$w"; then xdotool windowclose "$w"; fi
  done
  sleep 1
  # Open the island by hovering it and pin it open with its pin button, then move away.
  xdotool mousemove 756 10
  island=""
  for _ in $(seq 100); do
    for w in $(xdotool search --pid "$corvane" --name '^Corvane$' 2>/dev/null || true); do
      if [ "$(xwininfo -id "$w" | awk '/Height:/ {print $2}')" = 256 ]; then island=$w; fi
    done
    [ -n "$island" ] && break
    sleep 0.1
  done
  [ -n "$island" ] || { echo "the island did not expand ($backend)" >&2; exit 1; }
  sleep 1 # the first bloom
  eval "$(xdotool getwindowgeometry --shell "$island")"
  xdotool mousemove $((X + WIDTH - 25)) $((Y + HEIGHT - 25)) click 1
  sleep 0.5
  xdotool mousemove 20 900
  sleep 2
  measure "expanded, calendar card, $backend" "$corvane"
  # Unpin: the island collapses once the pointer is away.
  xdotool mousemove $((X + WIDTH - 25)) $((Y + HEIGHT - 25)) click 1
  sleep 0.3
  xdotool mousemove 20 900
  sleep 3
  measure "collapsed, $backend" "$corvane"
  kill "$corvane"; wait "$corvane" 2>/dev/null || true
  seed_kept "$tmp/config-$backend"
done
