#!/usr/bin/env bash
# Memory of the whole process tree around the main window, on a private Xvfb
# 1512x982 with openbox and a tray host (so the main window does not open at
# start), Qt Quick's software renderer as Corvane picks it without a GPU:
#   - RSS before the window first opened (island collapsed, settled);
#   - RSS with the window open after visiting the heaviest pages (home, music,
#     notifications, todo, launcher);
#   - RSS 30 s after it was minimised, then shown again, the pages visited
#     again and the window closed: RSS 30 s after that;
#   - the program's private memory at each reading: its anonymous pages and the
#     pages of shared mappings only it has written (the script heap), from
#     /proc/PID/smaps, i.e. what only it holds and only it can give back. The
#     budget: 30 s after the close, within +20 MB of the reading before the
#     window first opened. The libraries the pages load stay mapped; their
#     pages are clean and shared, so they count in the RSS but not here.
# Usage: bench/mainwindow-memory.sh [build-folder]
# The bench stops with status 1 when the main window shows before it is opened,
# does not open, or is still shown after its close.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -z "${1:-}" ] || export CORVANE_BUILD_DIR="$1"
source scripts/lib/xvfb-session.sh # sets $build, $binary, $tmp, $pids
source bench/lib/process-figures.sh
source bench/lib/seeded-preferences.sh
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900
start_corvane '{}'
pid=${pids[-1]}
load() { cut -d' ' -f1 /proc/loadavg; }
rss() { tree_rss_mb "$pid"; }
# split: "RSS a MB = anonymous b MB + file c MB" of the program itself.
split() {
  awk '/^Rss:/ {r = $2} /^Anonymous:/ {a = $2}
       END {printf "RSS %.1f MB = anonymous %.1f + file %.1f", r / 1024, a / 1024, (r - a) / 1024}' "/proc/$pid/smaps_rollup"
}
over() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%+.1f", a - b}'; }
# private: MB of the program's own pages. Per mapping the larger of its anonymous
# pages (heap, stacks, relocated library data) and its private dirty pages (a
# shared mapping only this process wrote, e.g. the script heap's memfd).
private() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / {p += (a > d ? a : d); a = d = 0}
       /^Anonymous:/ {a = $2} /^Private_Dirty:/ {d = $2}
       END {p += (a > d ? a : d); printf "%.1f", p / 1024}' "/proc/$pid/smaps"
}
visit_pages() {
  local page
  for page in 1 2 7 3 4 1; do click_sidebar_entry "$page"; done # home music notifications todo launcher home
}

sleep 10 # start-up, the first polls and the deferred warm-up
[ -n "$(island_window "$pid")" ] || bench_failed "the island does not show"
[ -z "$(beside_island "$pid")" ] || bench_failed "the main window shows before it was opened"
before=$(rss)
split_before=$(split)
private_before=$(private)
open_main_window
visit_pages
open=$(rss)
xdotool windowminimize "$main"
sleep 30
minimised=$(rss)
split_minimised=$(split)
private_minimised=$(private)
open_main_window
visit_pages
xdotool windowactivate --sync "$main" key alt+F4 # the window manager's close
sleep 30
[ -z "$(beside_island "$pid")" ] || bench_failed "the main window still shows 30 s after its close"
closed=$(rss)
split_closed=$(split)
private_closed=$(private)
echo "$build (load $(load)): before the window opened $before MB; open, pages visited $open MB;" \
  "30 s minimised $minimised MB ($(over "$minimised" "$before") MB); 30 s closed $closed MB ($(over "$closed" "$before") MB)"
echo "$build: the program alone: before $split_before; 30 s minimised $split_minimised; 30 s closed $split_closed"
echo "$build: private memory: before $private_before MB; 30 s minimised $private_minimised MB" \
  "($(over "$private_minimised" "$private_before") MB); 30 s closed $private_closed MB" \
  "($(over "$private_closed" "$private_before") MB, budget +20 MB:" \
  "$(awk -v a="$private_closed" -v b="$private_before" 'BEGIN {print (a - b <= 20 ? "pass" : "fail")}'))"
