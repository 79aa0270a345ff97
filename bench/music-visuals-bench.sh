#!/usr/bin/env bash
# Whole-process CPU of corvane with music playing (the tests' MPRIS player, with
# cover art), on a private Xvfb display with openbox and a private session bus:
#   1. collapsed, music bar with the wave strip drawing (20 frames a second);
#   2. collapsed, visualizer switched off: the strip is not shown, nothing draws;
#   3. expanded (pointer resting on the island): music card and the full-size
#      visualizer backdrop drawing. Target: a few percent of one core at most;
#   4. the music page of the main window with its six style previews (and the
#      collapsed island's strip).
# Each over DURATION seconds (default 30) after settling. GUI wake-ups per second
# tell whether a timer keeps running. Without a tray host the first start opens
# the main window; it is closed for cases 1 to 3, so only the island draws.
# Set QSG_RHI_BACKEND=opengl to measure OpenGL where Corvane would pick the
# software scene graph (a software rasteriser such as llvmpipe).
# Usage: bench/music-visuals-bench.sh [duration-seconds]
# The music budgets and their latest figures: docs/PERFORMANCE.md, "Budgets"
# (bench/views-bench.sh measures them beside a reference window).
# The bench stops with status 1 when the program would not take the seeded
# settings, when its pill shows no music bar in a case that has one (the program
# does not see the player), or when the island did not open for case 3.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${CORVANE_PRIVATE_BUS:-}" ] || CORVANE_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
duration="${1:-30}"
source scripts/lib/xvfb-session.sh
source scripts/lib/music-session.sh
source bench/lib/seeded-preferences.sh

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_player

hz=$(getconf CLK_TCK)
measure() { # label pid
  local pid=$2 t0 t1 s0 s1
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  s0=$(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status")
  sleep "$duration"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  s1=$(awk '/ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status")
  awk -v l="$1" -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v s="$((s1 - s0))" \
    'BEGIN { printf "%-44s %6.2f %% of one core over %d s, %6.1f GUI wake-ups/s\n", l, 100 * t / hz / d, d, s / d }'
}
run() { # prefs-json name=value...: the values the seed must read back as
  rm -rf "$tmp/config"
  seed_preferences "$tmp/config" "$@"
  start_corvane "$1"
  corvane=${pids[-1]}
  sleep 5 # start-up, first polls and the artwork settle
}
# island_size: the island's "WIDTHxHEIGHT"; music_bar: fails unless the pill
# shows the music bar (420 wide at least).
island_size() { window_size "$(island_window "$corvane")"; }
music_bar() {
  local size; size=$(island_size)
  [ "$size" != none ] && [ "${size%x*}" -ge 420 ] || bench_failed "the pill shows no music bar (it is $size)"
}
close_main_window() {
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && wmctrl -ic "$w"
  done
  sleep 1
}
stop_last() { kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true; unset 'pids[-1]'; }

modules='"tulnar.enabledModules":{"array":[{"string":"musicStream"}]},"tulnar.guideMode":{"string":"off"}'
run "{$modules}" enabledModules=musicStream guideMode=off
close_main_window
music_bar
measure "collapsed, playing, wave strip shown" "$corvane"
xdotool mousemove 756 10
sleep 4
[ "$(island_size)" != none ] && [ "$(island_size | cut -dx -f2)" -gt 100 ] ||
  bench_failed "the island did not open (it is $(island_size))"
measure "expanded, playing, card + visualizer" "$corvane"
xdotool mousemove 20 900
stop_last

run "{$modules,\"tulnar.islandMusicVisualizer\":{\"bool\":false}}" enabledModules=musicStream guideMode=off \
  islandMusicVisualizer=false
close_main_window
music_bar
measure "collapsed, playing, visualizer off (no strip)" "$corvane"
stop_last

# The music page: the sidebar's music entry, scrolled down to the style picker.
run "{$modules}" enabledModules=musicStream guideMode=off
show_main_window || bench_failed "the main window did not show"
xdotool windowmove "$main" 40 80
sleep 1
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
xdotool mousemove $((x + 39)) $((y + 140 + 50 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
for _ in $(seq 8); do xdotool click 5; done
sleep 3
measure "music page, six style previews" "$corvane"
stop_last
