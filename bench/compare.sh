#!/usr/bin/env bash
# Corvane measured side by side with a reference, a bare Qt Quick window with one
# Rectangle and a line of text on it at the collapsed island's size
# (reference_quick_window), each on its own Xvfb 1512x982 with openbox and a tray
# host, on the same renderer, with a private session bus. Prints each budget,
# both measured values, their ratio and pass/fail; every figure is the median of
# SETS sets (default 3):
#   - RSS of the whole process tree (the program and every child, e.g. the
#     now-playing helper), island collapsed, default modules, nothing playing;
#     budget: the reference + 25 MB;
#   - fork to the first drawing of the first window (X DAMAGE, seen from
#     outside by bench_app_window_probe, for both alike), the median of every
#     start: STARTS + 1 (default 6) starts of each per set, taken in turns, the
#     reference drawing its line of text; budget 1.5x the reference; beside
#     it, the CPU time the process's threads had taken by then (no budget);
#   - idle over IDLE seconds (default 60): wake-ups per second of the whole tree
#     (voluntary and involuntary context switches of every thread) and drawings
#     of the window; budget <= 1 wake-up/s and no redraw;
#   - CPU seconds of the whole tree for one expand-and-collapse (pointer in,
#     expanded, pointer out, collapsed), median of CYCLES (default 5) after the
#     first, on the renderer under test and on the other one; budget 0.15 s on
#     the renderer under test.
# Then the views of bench/views-bench.sh (main-window pages, the island pinned
# open with each card, music and lyrics), each beside the reference at its size.
# Then once, with the tests' MPRIS player playing: the island pinned open with
# the music and calendar-and-weather cards, CPU over IDLE seconds; and RSS after each of 50
# expand-and-collapse cycles (settled after the tenth and after the last, once the
# closed island gave its cards back, it should not rise).
#
# Usage: bench/compare.sh [idle-seconds [build-folder]]
# Environment: RENDERER=software|opengl (default software: what Corvane picks
# where OpenGL is a software rasteriser; Corvane then runs without a backend
# setting unless FORCE_BACKEND=1), SETS, STARTS, CYCLES, MEMORY_CYCLES (50; 0 leaves the music part out),
# COMPARE_DISPLAYS="74 75" (two free display numbers; default: any free ones),
# VIEWS (default all; none, or the views and groups bench/views-bench.sh names).
# Motion is as the desktop sets it (on under Xvfb); CORVANE_REDUCE_MOTION passes through.
# It stops with status 1 when a measurement cannot reach what it names: the
# island not opening or closing, a seed not taken (bench/views-bench.sh), the
# pill showing no music bar while the player plays, the island not staying pinned.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/lib/private-bus.sh
idle="${1:-60}"
build="${2:-${CORVANE_BUILD_DIR:-build/default}}"
renderer="${RENDERER:-software}"
sets="${SETS:-3}"
starts="${STARTS:-5}"
cycles="${CYCLES:-5}"
memory_cycles="${MEMORY_CYCLES:-50}"
source bench/lib/app-session.sh
read -r -a numbers <<<"${COMPARE_DISPLAYS:-}"
start_display ref "${numbers[0]:-}"
start_display app "${numbers[1]:-}"

# expand_collapse DISPLAY WINDOW: hovers the island open and leaves it; returns once
# it is collapsed again and has settled. Fails when it did not open or close.
expand_collapse() {
  local d=$1 w=$2 collapsed h
  collapsed=$(window_height "$d" "$w")
  DISPLAY=$d xdotool mousemove 756 8
  for _ in $(seq 200); do h=$(window_height "$d" "$w"); [ "${h:-0}" -gt $((collapsed + 100)) ] && break; sleep 0.05; done
  [ "${h:-0}" -gt $((collapsed + 100)) ] || { echo "the island did not expand" >&2; return 1; }
  sleep 1 # the bloom of the cards
  DISPLAY=$d xdotool mousemove 20 900
  for _ in $(seq 200); do [ "$(window_height "$d" "$w")" = "$collapsed" ] && break; sleep 0.05; done
  [ "$(window_height "$d" "$w")" = "$collapsed" ] || { echo "the island did not collapse" >&2; return 1; }
  sleep 1
}
# cycle_cpu DISPLAY WINDOW PID: CPU seconds of the tree for one expand_collapse.
cycle_cpu() {
  local t0 t1
  t0=$(tree_ticks "$3")
  expand_collapse "$1" "$2"
  t1=$(tree_ticks "$3")
  awk -v t="$((t1 - t0))" -v hz="$hz" 'BEGIN {printf "%.3f", t / hz}'
}
# expand_cost NAME RENDERER: CPU of each of CYCLES cycles after an unmeasured first.
expand_cost() {
  local name=$1 r=$2 wv pv costs=""
  wv="WINDOW_$name"; pv="PID_$name"
  expand_collapse "$DISPLAY_app" "${!wv}"
  for _ in $(seq "$cycles"); do costs+=" $(cycle_cpu "$DISPLAY_app" "${!wv}" "${!pv}")"; done
  echo "$costs"
}

echo "renderer under test: $renderer; other renderer: $other; idle ${idle} s; $sets sets; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# Warm the font, QML and shader caches of both programs once, as a returning user has them.
launch ref "$DISPLAY_ref" "$renderer" "$reference_bin" 160 37
launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
sleep 3
ref_size=$(window_place "$DISPLAY_app" "$WINDOW_app" | cut -d' ' -f3,4)
stop ref; stop app
launch app "$DISPLAY_app" "$other" "$corvane_bin"
sleep 3
stop app

declare -A results
for set in $(seq "$sets"); do
  # A single start scatters by tens of milliseconds: the first frame is taken
  # over several, the two programs in turns so that both see the same machine.
  for _ in $(seq $((starts + 1))); do
    # shellcheck disable=SC2086
    launch ref "$DISPLAY_ref" "$renderer" "$reference_bin" $ref_size
    stop ref
    launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
    stop app
    results[frame_ref]+=" $FRAME_MS_ref"
    results[frame_app]+=" $FRAME_MS_app"
    results[frame_cpu_ref]+=" $FRAME_CPU_MS_ref"
    results[frame_cpu_app]+=" $FRAME_CPU_MS_app"
  done
  # Memory and idle beside the reference without its line of text: the idle
  # pill measured shows none, and the fonts a line loads would count for the
  # reference alone (its first frame is not taken from this start).
  # shellcheck disable=SC2086
  launch ref "$DISPLAY_ref" "$renderer" "$reference_bin" $ref_size plain
  launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
  sleep 5 # start-up, the first polls and the deferred warm-up are not idle time
  results[rss_ref]+=" $(tree_rss_mb "$PID_ref")"
  results[rss_app]+=" $(tree_rss_mb "$PID_app")"
  f0r=$(frames ref); f0a=$(frames app)
  t0r=$(tree_ticks "$PID_ref"); t0a=$(tree_ticks "$PID_app")
  idle_switches "$PID_ref" "$idle" >"$tmp/switches-ref" &
  idle_switches_pid=$!
  sa=$(idle_switches "$PID_app" "$idle")
  wait "$idle_switches_pid"
  sr=$(cat "$tmp/switches-ref")
  t1r=$(tree_ticks "$PID_ref"); t1a=$(tree_ticks "$PID_app")
  f1r=$(frames ref); f1a=$(frames app)
  results[wake_ref]+=" $(awk -v s="$sr" -v d="$idle" 'BEGIN {printf "%.2f", s / d}')"
  results[wake_app]+=" $(awk -v s="$sa" -v d="$idle" 'BEGIN {printf "%.2f", s / d}')"
  results[cpu_ref]+=" $(awk -v t=$((t1r - t0r)) -v hz="$hz" -v d="$idle" 'BEGIN {printf "%.3f", 100 * t / hz / d}')"
  results[cpu_app]+=" $(awk -v t=$((t1a - t0a)) -v hz="$hz" -v d="$idle" 'BEGIN {printf "%.3f", 100 * t / hz / d}')"
  results[redraw_ref]+=" $((f1r - f0r))"
  results[redraw_app]+=" $((f1a - f0a))"
  stop ref
  results[expand_$renderer]+=" $(expand_cost app "$renderer")"
  stop app
  launch app "$DISPLAY_app" "$other" "$corvane_bin"
  sleep 5
  results[expand_$other]+=" $(expand_cost app "$other")"
  stop app
  echo "set $set done (load average $(cut -d' ' -f1 /proc/loadavg))"
done

m() { echo "${results[$1]}" | median; }
row() { # what reference corvane ratio budget pass
  printf '%-46s %12s %12s %10s %14s  %s\n' "$@"
}
verdict() { if awk "BEGIN {exit !($1)}"; then echo PASS; else echo FAIL; fi; }
echo
row "budget" "reference" "corvane" "ratio" "budget" "result"
rr=$(m rss_ref); ra=$(m rss_app)
row "whole-tree RSS, collapsed idle (MB)" "$rr" "$ra" "$(awk -v a="$ra" -v r="$rr" 'BEGIN {printf "%+.1f MB", a - r}')" \
  "ref + 25 MB" "$(verdict "$ra <= $rr + 25")"
fr=$(m frame_ref); fa=$(m frame_app)
row "start to first frame (ms)" "$fr" "$fa" "$(awk -v a="$fa" -v r="$fr" 'BEGIN {printf "%.2fx", a / r}')" \
  "1.5x ref" "$(verdict "$fa <= 1.5 * $fr")"
# What the start took of the CPU by then: on a shared machine the wait for a core
# is most of the scatter of the time above, and not the program's own.
cr=$(m frame_cpu_ref); ca=$(m frame_cpu_app)
row "  its CPU time by then (ms, the process)" "$cr" "$ca" "$(awk -v a="$ca" -v r="$cr" 'BEGIN {printf "%.2fx", a / r}')" "" ""
wr=$(m wake_ref); wa=$(m wake_app)
row "idle wake-ups per second (whole tree)" "$wr" "$wa" "$(awk -v a="$wa" -v r="$wr" 'BEGIN {printf (r > 0 ? "%.2fx" : "-"), a / r}')" \
  "<= 1/s" "$(verdict "$wa <= 1")"
row "idle CPU (% of one core, whole tree)" "$(m cpu_ref)" "$(m cpu_app)" "" "" ""
dr=$(m redraw_ref); da=$(m redraw_app)
row "redraws while idle (${idle} s)" "$dr" "$da" "" "0" "$(verdict "$da == 0")"
er=$(m "expand_$renderer"); eo=$(m "expand_$other")
row "expand and collapse, CPU s ($renderer)" "" "$er" "" "0.15 s" "$(verdict "$er <= 0.15")"
row "expand and collapse, CPU s ($other)" "" "$eo" "" "" ""
echo "per set: RSS ${results[rss_ref]} /${results[rss_app]}"
echo "         first frame, every start in order: ${results[frame_ref]} /${results[frame_app]}"
echo "         its CPU time by then: ${results[frame_cpu_ref]} /${results[frame_cpu_app]}"
echo "         wake-ups ${results[wake_ref]} /${results[wake_app]}; redraws ${results[redraw_ref]} /${results[redraw_app]}"
echo "         expand $renderer:${results[expand_$renderer]}; $other:${results[expand_$other]}"

# The views a user looks at (main-window pages, cards, music), beside the same
# reference: VIEWS=none leaves them out, VIEWS="pages weather" picks some.
if [ "${VIEWS:-all}" != none ]; then
  echo
  bench/views-bench.sh "$build"
fi

[ "$memory_cycles" -gt 0 ] || exit 0
# Music playing (the compact bar: the music module on, beside the default
# calendar-and-weather card), the island pinned open on those two cards.
mkfifo "$tmp/player.in"
DISPLAY=$DISPLAY_app "$player_bin" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
exec 7>"$tmp/player.in"
printf 'meta 夜空里的光\t星野乐队\t城市漫游\t300000000\n' >&7
printf 'position 1000000\nstatus Playing\n' >&7
PREFS='{"tulnar.guideMode":{"string":"off"},"tulnar.enabledModules":{"array":[{"string":"musicStream"},{"string":"calendarWeather"}]}}' \
  SEED="guideMode=off enabledModules=musicStream,calendarWeather" launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
sleep 5
read -r _ _ width _ < <(window_place "$DISPLAY_app" "$WINDOW_app")
[ "$width" -ge 420 ] || bench_failed "with the player playing, the pill shows no music bar (it is $width wide)"
pin_open "$DISPLAY_app" "$WINDOW_app" || bench_failed "the island did not stay pinned open"
t0=$(tree_ticks "$PID_app")
sleep "$idle"
t1=$(tree_ticks "$PID_app")
echo
echo "music playing, pinned open on the music and calendar-and-weather cards: $(awk -v t=$((t1 - t0)) -v hz="$hz" -v d="$idle" \
  'BEGIN {printf "%.2f %% of one core over %d s", 100 * t / hz / d, d}'), RSS $(tree_rss_mb "$PID_app") MB"
unpin "$DISPLAY_app" "$WINDOW_app"
sleep 2
# The RSS saws up and down with the allocator's arenas and the view kept built for
# 2 s after each close, and a loaded machine shifts where in the saw a reading
# lands. So the verdict reads the RSS where nothing is left to saw: after the
# tenth and after the last cycle, once the closed island's cards have been
# dropped and what they held given back (their drop, and the release 2 s after
# it; waited for with a margin). A leak raises the second against the first.
settle=7
rss=()
settled=()
for i in $(seq "$memory_cycles"); do
  expand_collapse "$DISPLAY_app" "$WINDOW_app"
  rss+=("$(tree_rss_mb "$PID_app")")
  if [ "$i" -eq "$((memory_cycles < 20 ? 1 : 10))" ] || [ "$i" -eq "$memory_cycles" ]; then
    sleep "$settle"
    settled+=("$(tree_rss_mb "$PID_app")")
  fi
done
echo "RSS after each of $memory_cycles expand cycles (MB): ${rss[*]}"
printf '%s\n' "${rss[@]}" | awk -v n="$memory_cycles" '{ v[NR] = $1 }
  END { k = (n < 20) ? int(n / 2) : 10; if (k < 1) k = 1
        lo1 = v[1]; for (i = 1; i <= k; i++) if (v[i] < lo1) lo1 = v[i]
        lo2 = v[n]; for (i = n - k + 1; i <= n; i++) if (v[i] < lo2) lo2 = v[i]
        printf "first to last cycle: %+.1f MB; lowest of the last %d cycles against the first %d: %+.1f MB\n",
          v[n] - v[1], k, k, lo2 - lo1 }'
awk -v a="${settled[0]}" -v b="${settled[-1]}" -v s="$settle" 'BEGIN {
  printf "settled %d s after the early cycle and after the last: %.1f / %.1f MB: %+.1f MB (%s)\n",
    s, a, b, b - a, (b - a <= 1.0 ? "flat" : "GROWS") }'
stop app
exec 7>&-
