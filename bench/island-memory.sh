#!/usr/bin/env bash
# Memory of the whole process tree around the island's expansions, every module
# card enabled (or those in MODULES), on a private Xvfb 1512x982 with openbox and a tray host (so the
# main window does not open at start), Qt Quick's software renderer as Corvane
# picks it without a GPU:
#   - RSS before the first expand (collapsed, settled);
#   - RSS with the island expanded, all twelve cards built;
#   - RSS 30 s after it collapsed again (budget: within +15 MB of the first);
#   - RSS after each of CYCLES (default 50) expand-and-collapse cycles, and 30 s
#     after the last; the floor of the last ten against the first ten, read as
#     bench/compare.sh reads it;
#   - beside each settled reading, the program's own split from
#     /proc/PID/smaps_rollup: its RSS, the anonymous part of it (heap, stacks,
#     script heap: what only the program can give back) and the rest (file pages
#     of libraries and fonts, which the kernel reclaims and other processes
#     share), and its PSS.
# Run two builds side by side, each on its own display, to compare them:
#   XVFB_DISPLAY=50 bench/island-memory.sh /work/main/build/default &
#   XVFB_DISPLAY=51 bench/island-memory.sh build/default
# It stops with status 1 when the program would not take the seeded cards.
# Usage: bench/island-memory.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -z "${1:-}" ] || export CORVANE_BUILD_DIR="$1"
source scripts/lib/xvfb-session.sh # sets $build, $binary, $tmp, $pids
source bench/lib/process-figures.sh
source bench/lib/seeded-preferences.sh
cycles="${CYCLES:-50}"
[ -z "${SMAPS_DIR:-}" ] || SMAPS_DIR=$(realpath "$SMAPS_DIR")
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900

# MODULES (module ids, space-separated) enables only those cards, to see what each brings.
modules=""
names=""
for m in ${MODULES:-musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro \
  photos fileStaging aiChat}; do modules+="${modules:+,}{\"string\":\"$m\"}"; names+="${names:+,}$m"; done
seed_preferences "$tmp/config" "{\"tulnar.enabledModules\":{\"array\":[$modules]}}" enabledModules="$names"
start_corvane "{\"tulnar.enabledModules\":{\"array\":[$modules]}}"
pid=${pids[-1]}
window=""
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do window=$w; done
[ -n "$window" ] || { echo "no island window" >&2; exit 1; }
height() { xwininfo -id "$window" 2>/dev/null | awk '/Height:/ {print $2}'; }
rss() { tree_rss_mb "$pid"; }
# smaps NAME: with SMAPS_DIR set, the program's resident memory per mapping into SMAPS_DIR/NAME.
smaps() {
  [ -n "${SMAPS_DIR:-}" ] || return 0
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = ($6 == "") ? "[anon]" : $6} /^Rss:/ {r[name] += $2}
       END {for (n in r) print r[n], n}' "/proc/$pid/smaps" | sort -rn >"$SMAPS_DIR/$1"
}
load() { cut -d' ' -f1 /proc/loadavg; }
# split: "RSS a MB = anonymous b MB + file c MB (font files f MB), PSS d MB" of the
# program itself. The font files' pages are what the program drops once the text
# that read them is gone (the pill reads some back when it lays its text out
# again): a reading taken while they are resident is that much higher.
split() {
  local fonts
  fonts=$(awk '/^[0-9a-f]+-[0-9a-f]+ / {font = ($6 ~ /\.(ttf|ttc|otf|otc)$/)} font && /^Rss:/ {f += $2}
               END {printf "%.1f", f / 1024}' "/proc/$pid/smaps")
  awk -v fonts="$fonts" '/^Rss:/ {r = $2} /^Pss:/ {p = $2} /^Anonymous:/ {a = $2}
       END {printf "RSS %.1f MB = anonymous %.1f + file %.1f (font files %s), PSS %.1f",
                   r / 1024, a / 1024, (r - a) / 1024, fonts, p / 1024}' "/proc/$pid/smaps_rollup"
}

sleep 10 # start-up, the first polls and the deferred warm-up
collapsed=$(height)
# expand [NAME]: hovers the island open; with NAME, the time from the pointer's
# arrival to the window's first resize (the morph's start) is kept as MORPH_<NAME>.
expand() {
  local stamps=$tmp/configure-$RANDOM watcher=""
  if [ -n "${1:-}" ]; then
    stdbuf -oL xev -id "$window" -event structure > >(while IFS= read -r line; do
      [[ $line == ConfigureNotify* ]] && echo "$EPOCHREALTIME"; done >"$stamps") &
    watcher=$!
    sleep 0.5
  fi
  local t0=$EPOCHREALTIME
  xdotool mousemove 756 8
  for _ in $(seq 200); do [ "$(height)" -gt $((collapsed + 100)) ] && break; sleep 0.05; done
  [ "$(height)" -gt $((collapsed + 100)) ] || { echo "the island did not expand" >&2; exit 1; }
  if [ -n "$watcher" ]; then
    printf -v "MORPH_$1" '%s' "$(head -n1 "$stamps" | awk -v t0="$t0" '{printf "%.0f", 1000 * ($1 - t0)}')"
    kill "$watcher" 2>/dev/null || true
    wait "$watcher" 2>/dev/null || true
  fi
}
collapse() {
  xdotool mousemove 20 900
  for _ in $(seq 200); do [ "$(height)" = "$collapsed" ] && break; sleep 0.05; done
  [ "$(height)" = "$collapsed" ] || { echo "the island did not collapse" >&2; exit 1; }
}

before=$(rss)
split_before=$(split)
smaps before
expand first
sleep 3 # the bloom of every card
expanded=$(rss)
split_expanded=$(split)
smaps expanded
collapse
sleep 30
after=$(rss)
split_after=$(split)
smaps after
echo "$build (load $(load)): before the first expand $before MB; expanded, all cards $expanded MB;" \
  "30 s after the collapse $after MB ($(awk -v a="$after" -v b="$before" 'BEGIN {printf "%+.1f", a - b}') MB)"
echo "$build: the program alone: before $split_before; expanded $split_expanded; 30 s after $split_after"

values=()
for i in $(seq "$cycles"); do
  case $i in 1) expand rebuilt ;; 2) expand kept ;; *) expand ;; esac
  sleep 1
  collapse
  sleep 1
  values+=("$(rss)")
done
sleep 30
settled=$(rss)
split_settled=$(split)
echo "$build: pointer in to the morph's start: first expand ${MORPH_first:-?} ms;" \
  "after 30 s collapsed (cards rebuilt) ${MORPH_rebuilt:-?} ms; 1 s after a collapse ${MORPH_kept:-?} ms"
echo "$build (load $(load)): RSS after each of $cycles cycles (MB): ${values[*]}; 30 s after the last: $settled MB" \
  "($(awk -v a="$settled" -v b="$before" 'BEGIN {printf "%+.1f", a - b}') MB against before the first expand," \
  "$(awk -v a="$settled" -v b="$after" 'BEGIN {printf "%+.1f", a - b}') MB against 30 s after the first)"
echo "$build: the program alone 30 s after the last: $split_settled"
printf '%s\n' "${values[@]}" | awk -v n="$cycles" '{ v[NR] = $1 }
  END { k = (n < 20) ? int(n / 2) : 10; if (k < 1) k = 1
        lo1 = v[1]; for (i = 1; i <= k; i++) if (v[i] < lo1) lo1 = v[i]
        lo2 = v[n]; for (i = n - k + 1; i <= n; i++) if (v[i] < lo2) lo2 = v[i]
        printf "floor of the last %d cycles against the first %d: %+.1f MB\n", k, k, lo2 - lo1 }'
seed_kept "$tmp/config"
