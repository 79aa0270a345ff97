#!/usr/bin/env bash
# Starts the real program again and again on Xvfb + openbox with the test MPRIS
# player already playing on a private session bus, and core dumps on: the start
# path under load (run it beside a build, or under stress-ng). Each start has
# fresh preferences, waits for the island window, runs a little longer (0 to 7 s,
# a different span each start, so SIGTERM also meets the program mid-start),
# and must end with status 0 on SIGTERM, within 15 s (60 s for a sanitized build,
# whose exit hands back its allocator's memory page by page). A start that ends
# by a signal, does not end, or logs a sanitizer report keeps its log,
# preferences and core under build/start-loop/<display>/<n>/ and ends the loop
# with status 1.
# Usage: scripts/start-loop.sh [STARTS]   (default 100; CORVANE_BUILD_DIR=build/asan
# or build/tsan for a sanitized build). Prints one line per ten starts and a summary.
# Loops may run side by side: each has its own display (XVFB_DISPLAY, else a free
# one), its own session bus and its own kept folder.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
starts="${1:-100}"
player_bin="$build/tests/fake-mpris-player"
[ -x "$player_bin" ] || { echo "build the tests first (fake-mpris-player)" >&2; exit 1; }
program=$(realpath "$binary")
end_limit=15
grep -qE '^CORVANE_(SANITIZE|TSAN):BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && end_limit=60
ulimit -c unlimited

# (xvfb-session.sh has put this script on a session bus of its own.)
start_xvfb +extension RANDR
start_desktop
kept="$PWD/build/start-loop/${DISPLAY#:}"
export CORVANE_REDUCE_MOTION=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:disable_coredump=0}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-suppressions=$PWD/scripts/tsan.supp second_deadlock_stack=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# A playing track with artwork and a few timed lyric lines.
convert -size 300x300 plasma:'#ff7a59'-'#3a1c71' -seed 7 "$tmp/art.png"
mkfifo "$tmp/player.in"
"$player_bin" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
exec 7>"$tmp/player.in"
printf 'meta 夜空里的光\t星野乐队\t城市漫游\t240000000\tfile://%s\t%s\n' "$tmp/art.png" \
  '[00:00.00]晚风吹过城市的街角\n[00:05.00]霓虹灯下我们慢慢走\n[00:10.00]把心事写进一首歌里' >&7
printf 'position 20000000\nstatus Playing\n' >&7
for _ in $(seq 100); do grep -q ready "$tmp/player.out" && break; sleep 0.1; done

island_shown() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -q .; }
failed=0
slowest_end=0
for n in $(seq 1 "$starts"); do
  run="$tmp/run$n"
  mkdir -p "$run/config/corvane" "$run/runtime"
  chmod 700 "$run/runtime"
  printf '{"version":1,"values":{"tulnar.guideMode":{"string":"off"}}}\n' >"$run/config/corvane/preferences.json"
  (cd "$run" && XDG_CONFIG_HOME="$run/config" XDG_DATA_HOME="$run/data" XDG_RUNTIME_DIR="$run/runtime" \
    exec "$program" >"$run/corvane.log" 2>&1) &
  corvane=$!
  started=$(date +%s.%N)
  for _ in $(seq 300); do island_shown "$corvane" && break; kill -0 "$corvane" 2>/dev/null || break; sleep 0.1; done
  shown=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.1f", e - s}')
  sleep $((n % 8))
  kill -TERM "$corvane" 2>/dev/null || true
  status=0
  termed=$(date +%s.%N)
  for _ in $(seq $((end_limit * 10))); do kill -0 "$corvane" 2>/dev/null || break; sleep 0.1; done
  slowest_end=$(awk -v s="$termed" -v e="$(date +%s.%N)" -v m="$slowest_end" 'BEGIN {d = e - s; printf "%.1f", (d > m ? d : m)}')
  if kill -0 "$corvane" 2>/dev/null; then
    kill -ABRT "$corvane"; wait "$corvane" || true; status=hung
  else
    wait "$corvane" || status=$?
  fi
  if [ "$status" != 0 ] || grep -qE 'AddressSanitizer|ThreadSanitizer|runtime error|LeakSanitizer' "$run/corvane.log"; then
    failed=1
    mkdir -p "$kept"
    rm -rf "$kept/$n"; cp -r "$run" "$kept/$n"
    echo "start $n: status $status (island after ${shown} s); kept in $kept/$n" >&2
    break
  fi
  rm -rf "$run"
  [ $((n % 10)) -eq 0 ] &&
    echo "$n starts ok (last island after ${shown} s, slowest end ${slowest_end} s, load $(cut -d' ' -f1 /proc/loadavg))"
done
[ $failed -eq 0 ] && echo "all $starts starts ended cleanly"
exit $failed
