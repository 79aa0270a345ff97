#!/usr/bin/env bash
# Whole-process measurements of the island under a private Xvfb display with
# openbox:
#   1. CPU of corvane with the island collapsed and idle, over DURATION seconds
#      (default 60); target below 0.5 % of one core. Context switches show
#      whether anything (a timer) keeps waking the process.
#   2. bench_island_morph_frames: achieved frame interval of the expand morph.
#   3. bench_island_first_bloom: time from the expanded flag to the last card of
#      the first bloom on screen, all modules enabled.
# Usage: bench/island-bench.sh [duration-seconds [build-folder]]
# The build folder defaults to CORVANE_BUILD_DIR, else build/default. A tray
# host runs, so the main window does not open at start; the bench stops with
# status 1 when the collapsed island is not what shows, or the program ends
# during the span.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${1:-60}"
[ -z "${2:-}" ] || export CORVANE_BUILD_DIR="$2"
source scripts/lib/xvfb-session.sh # sets $build and checks for the built program
source bench/lib/seeded-preferences.sh
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5

XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=xcb "$binary" >"$tmp/corvane.log" 2>&1 &
corvane=$!
pids+=($corvane)
xdotool mousemove 20 900
sleep 3 # start-up settles
island=$(island_window "$corvane")
size=$(window_size "${island:-0}")
[ "$size" != none ] && [ "${size#*x}" -lt 100 ] || bench_failed "the collapsed island does not show (it is $size)"
[ -z "$(beside_island "$corvane")" ] || bench_failed "another window of the program shows beside the island"

ticks() { awk '{print $14 + $15}' "/proc/$corvane/stat"; }
# Wake-ups of every thread of the process (bench/compare.sh adds its helpers).
switches() { cat /proc/"$corvane"/task/*/status | awk '/ctxt_switches/ {s += $2} END {print s}'; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(switches)
sleep "$duration"
kill -0 "$corvane" 2>/dev/null || bench_failed "the program ended during the span"
t1=$(ticks); s1=$(switches)
awk -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v s="$((s1 - s0))" 'BEGIN {
  cpu = 100 * t / hz / d
  printf "idle collapsed island: %.3f %% of one core over %d s (target < 0.5 %%), %.2f wake-ups/s (all threads)\n", cpu, d, s / d
}'

"$build/bench/bench_island_morph_frames"
"$build/bench/bench_island_first_bloom"
