#!/usr/bin/env bash
# Whole-process measurements of the main window under a private Xvfb display
# with openbox:
#   1. CPU of corvane over DURATION seconds (default 30) with the main window on
#      the home page, with motion on (the two auroras sway 5 times a second on
#      OpenGL and stand still on the software renderer)
#      and with reduced motion (only the labels' one-second tick is left);
#   2. the same with the main window minimised;
#   3. bench_mainwindow_page_switch: click to the new page's first frame, per page.
# Context switches (of every thread, sampled each second) show whether anything
# keeps waking the process.
# Usage: bench/mainwindow-bench.sh [duration-seconds [build-folder]]
# The build folder defaults to CORVANE_BUILD_DIR, else build/default.
# The bench stops with status 1 when the main window does not show, or the
# program ends during a span.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${1:-30}"
[ -z "${2:-}" ] || export CORVANE_BUILD_DIR="$2"
source scripts/lib/xvfb-session.sh # sets $build and checks for the built program
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900
export QT_QPA_PLATFORM=xcb
hz=$(getconf CLK_TCK)

source bench/lib/process-figures.sh
source bench/lib/seeded-preferences.sh

# Samples the tree's context switches every second, so that a pool thread ending
# in between does not take its count away from the total.
measure() { # label pid
  local pid=$2 t0 t1 s
  t0=$(tree_ticks "$pid")
  s=$(idle_switches "$pid" "$duration")
  kill -0 "$pid" 2>/dev/null || bench_failed "the program ended during the span ($1)"
  t1=$(tree_ticks "$pid")
  awk -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v s="$s" -v what="$1" 'BEGIN {
    printf "%-44s %6.2f %% of one core over %d s, %7.1f wake-ups/s (all threads)\n", what, 100 * t / hz / d, d, s / d
  }'
}

for motion in 0 1; do
  export CORVANE_REDUCE_MOTION=$motion
  start_corvane '{}'
  corvane=${pids[-1]}
  sleep 3
  show_main_window || bench_failed "the main window did not show"
  sleep 3
  label=$([ "$motion" = 1 ] && echo "reduced motion" || echo "motion on")
  measure "home page shown, $label:" "$corvane"
  xdotool windowminimize "$main"
  sleep 2
  measure "main window minimised, $label:" "$corvane"
  kill "$corvane"; wait "$corvane" 2>/dev/null || true
done

"$build/bench/bench_mainwindow_page_switch"
