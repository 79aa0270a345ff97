#!/usr/bin/env bash
# Memory at rest over a long session of use: the real program on a private Xvfb
# 1512 x 982 with openbox and a tray host (the main window does not open at
# start), every module card enabled, mpv playing a tone through mpv-mpris (the
# music card and its visualizer live), driven from outside like a user:
#   home   the island hovered open on the module strip, the strip wheeled to its
#          end and back, the pointer away (it collapses);
#   tabs   the island opened, the files, launchpad and AI tabs clicked in turn,
#          then the Corvane tab, then collapsed;
#   add    a second start (the main window shows), its todo page, a quick add
#          typed into the field, the window closed;
#   burst  every BURST_EVERY minutes (default 30): ten quick hover-and-tab
#          cycles, then 150 s at rest (what they leave held 2.5 minutes later).
# One opening every 20-40 s (a random pause from SEED, default 1). Just before
# each opening, with the program at rest since the last one, one line:
#   minute, the action to come, the tree's RSS, the program's anonymous memory
#   (what only it can give back) and file pages, its fds and threads.
# At the end: the anonymous memory at rest at 5 minutes, at 30, and at the end;
# its trend after WARM minutes (default 15, after every panel's first opening)
# as a least-squares slope in MB an hour; fds and threads first and last.
# SMAPS_DIR=folder keeps the program's resident memory per mapping there at the
# start of the driving, after WARM minutes and at the end, to see what grew.
# Stops by itself after MINUTES (default 90). Fails when the seed is refused,
# mpv or its plugin is missing, nothing plays at the start or at the end, the
# program ends, or an opening, a tab, a second start or a quick add misses more
# than once in ten.
# Usage: MINUTES=180 CORVANE_CPUS=6 XVFB_DISPLAY=171 bench/island-soak.sh [build-folder]
# The program and its helper are copied first, so a rebuild during the soak
# does not change what runs.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -z "${1:-}" ] || export CORVANE_BUILD_DIR="$1"
source_build="${CORVANE_BUILD_DIR:-build/default}"
[ -x "$source_build/src/corvane" ] || { echo "build corvane first, or give the build folder" >&2; exit 1; }
snapshot=$(mktemp -d)
mkdir -p "$snapshot/src" "$snapshot/Vendor/quorvel-bridge" "$snapshot/bench"
cp "$source_build/src/corvane" "$snapshot/src/"
cp "$source_build/Vendor/quorvel-bridge/quorvel-bridge" "$source_build/Vendor/quorvel-bridge/run.pl" \
  "$snapshot/Vendor/quorvel-bridge/" 2>/dev/null || echo "note: no now-playing helper in $source_build" >&2
cp "$source_build/bench/bench_settings_readback" "$snapshot/bench/"
export CORVANE_BUILD_DIR="$snapshot"
source scripts/lib/xvfb-session.sh # sets $build, $binary, $tmp, $pids (re-runs on a private bus)
source bench/lib/seeded-preferences.sh
source bench/lib/process-figures.sh
trap 'cleanup; rm -rf "$snapshot"' EXIT
minutes="${MINUTES:-90}"
warm="${WARM:-15}"
burst_every="${BURST_EVERY:-30}"
RANDOM="${SEED:-1}"
[ -z "${SMAPS_DIR:-}" ] || { mkdir -p "$SMAPS_DIR"; SMAPS_DIR=$(realpath "$SMAPS_DIR"); }
command -v mpv >/dev/null && [ -f /usr/lib/mpv-mpris/mpris.so ] ||
  { echo "the soak plays through mpv and mpv-mpris (apt-get install mpv mpv-mpris)" >&2; exit 1; }

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900

python3 - "$tmp/tone.wav" <<'PY'
import array, math, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    second = array.array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / 8000)) for i in range(8000))).tobytes()
    w.writeframes(second * 600)
PY
mpv --no-config --no-video --ao=null --loop-file=inf --script=/usr/lib/mpv-mpris/mpris.so --title=tone \
  "$tmp/tone.wav" >/dev/null 2>&1 & pids+=($!)

modules=""
for m in musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro photos \
  fileStaging aiChat; do modules+="${modules:+,}{\"string\":\"$m\"}"; done
values="{\"tulnar.enabledModules\":{\"array\":[$modules]},\"tulnar.guideMode\":{\"string\":\"off\"},\
\"tulnar.expandMode\":{\"string\":\"hover\"}}"
seed_preferences "$tmp/config" "$values" "enabledModules=musicStream,calendarWeather,systemMonitor,appLauncher,\
shortcuts,todos,quickNote,mirror,pomodoro,photos,fileStaging,aiChat" guideMode=off expandMode=hover
start_corvane "$values"
pid=${pids[-1]}
island=""
for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
  [ "$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}')" = 0 ] && island=$w
done
[ -n "$island" ] || { echo "no island window" >&2; exit 1; }
size() { window_size "$island"; }
sleep 10 # start-up, the first polls, the player found
collapsed=$(size)
misses=0
tries=0
miss() { misses=$((misses + 1)); echo "miss at minute $(minute): $*" >&2; }
started=$EPOCHSECONDS
minute() { awk -v s=$((EPOCHSECONDS - started)) 'BEGIN {printf "%.1f", s / 60}'; }
# wait_size PREDICATE: waits up to 10 s for the island's size to satisfy an awk
# test on w and h; false if it never does.
wait_size() {
  local s
  for _ in $(seq 100); do
    s=$(size)
    awk -v s="$s" "BEGIN {split(s, v, \"x\"); w = v[1]; h = v[2]; exit !($1)}" && return 0
    sleep 0.1
  done
  return 1
}
open_island() {
  tries=$((tries + 1))
  xdotool mousemove 756 8
  wait_size "h > ${collapsed#*x} + 100" || { miss "the island did not open"; return 1; }
  sleep 1.5 # the bloom of the cards
  xdotool mousemove 756 150
}
close_island() {
  xdotool mousemove 20 900
  wait_size "w \"x\" h == \"$collapsed\"" || miss "the island did not collapse"
}
# The top bar's tabs keep one place on screen whatever the panel (centred on the
# screen's middle at 756): Corvane, 启动台, the files tray, AI.
tab() { # name x predicate
  tries=$((tries + 1))
  xdotool mousemove "$2" 24 click 1
  wait_size "$3" || miss "the $1 tab did not open its panel ($(size))"
  sleep 2
}
home_size=""
act_home() {
  open_island || return 0
  home_size=$(size)
  for _ in $(seq 12); do xdotool click 7; sleep 0.08; done
  sleep 0.5
  for _ in $(seq 12); do xdotool click 6; sleep 0.08; done
  sleep 1
  close_island
}
act_tabs() {
  open_island || return 0
  [ -n "$home_size" ] || home_size=$(size)
  tab files 788 "w \"x\" h != \"$home_size\""
  tab launchpad 726 "w \"x\" h != \"$home_size\""
  tab AI 834 "w == 960"
  tab home 631 "w \"x\" h == \"$home_size\""
  close_island
}
adds=0
act_add() {
  tries=$((tries + 1))
  show_main_window || { miss "a second start showed no main window"; return 0; }
  click_sidebar_entry 3
  adds=$((adds + 1))
  xdotool mousemove $((x + 700)) $((y + 158)) click 1
  sleep 0.5
  xdotool type --delay 60 "soak $adds"
  xdotool key Return
  sleep 1.5
  wmctrl -ic "$main"
  sleep 1
  xdotool mousemove 20 900
}
act_burst() {
  local i
  for i in $(seq 10); do
    open_island || continue
    tab AI 834 "w == 960"
    tab home 631 "w \"x\" h == \"$home_size\""
    close_island
    sleep 1
  done
}

smaps() { # name
  [ -n "${SMAPS_DIR:-}" ] || return 0
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = ($6 == "") ? "[anon " $1 "]" : $6} /^Anonymous:/ {a[name] += $2}
       /^Rss:/ {r[name] += $2} END {for (n in r) print r[n], a[n] + 0, n}' "/proc/$pid/smaps" | sort -rn >"$SMAPS_DIR/$1"
}
# One line at rest: minute, action to come, tree RSS, anonymous, file, fds, threads.
sample() {
  local line
  line=$(awk '/^Rss:/ {r = $2} /^Anonymous:/ {a = $2} END {printf "%.1f %.1f", a / 1024, (r - a) / 1024}' \
    "/proc/$pid/smaps_rollup")
  printf '%s %s rss %s anon %s file %s fds %s threads %s load %s\n' "$(minute)" "$1" "$(tree_rss_mb "$pid")" \
    ${line% *} ${line#* } "$(ls "/proc/$pid/fd" | wc -l)" "$(ls "/proc/$pid/task" | wc -l)" \
    "$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$tmp/samples"
}

# The first opening must find the music card live: the player is on the bus.
playerctl -l 2>/dev/null | grep -q mpv || { echo "mpv is not on the session bus: nothing plays" >&2; exit 1; }
playing() { [ "$(playerctl -p mpv status 2>/dev/null)" = Playing ]; }
playing || { echo "mpv is on the bus but not playing: the music card would not be live" >&2; exit 1; }
echo "soak of $minutes min on $source_build (cpus ${CORVANE_CPUS:-any}," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)); minute action rss anon file (MB) fds threads load"
smaps start
actions=(home tabs home add home tabs)
n=0
next_burst=$burst_every
warm_kept=0
while [ $((EPOCHSECONDS - started)) -lt $((minutes * 60)) ]; do
  if [ "$(minute | cut -d. -f1)" -ge "$next_burst" ]; then
    sample burst
    act_burst
    next_burst=$((next_burst + burst_every))
    sleep 150
    sample after-burst
    continue
  fi
  action=${actions[n % ${#actions[@]}]}
  n=$((n + 1))
  sample "$action"
  if [ "$warm_kept" = 0 ] && [ "$(minute | cut -d. -f1)" -ge "$warm" ]; then smaps warm; warm_kept=1; fi
  "act_$action"
  sleep $((20 + RANDOM % 21))
done
sample end
smaps end
kill -0 "$pid" 2>/dev/null || { echo "the program ended during the soak" >&2; exit 1; }
playing || { echo "mpv stopped playing during the soak: the music card was not live throughout" >&2; exit 1; }

# The quick adds must be stored: each "soak N" title in the todo list.
stored=$(python3 - "$tmp/config/corvane/preferences.json" <<'PY'
import base64, json, sys
values = json.load(open(sys.argv[1]))["values"]
todos = json.loads(base64.b64decode(values.get("tulnar.todos", {}).get("data", "") or "W10="))
print(sum(1 for t in todos if t.get("title", "").startswith("soak ")))
PY
)
echo "quick adds: $adds typed, $stored stored; misses: $misses of $tries actions"
awk -v warm="$warm" '$2 != "after-burst" {
    m = $1; a = $6; if (!n++) { fa = a; ffd = $10; fth = $12 }
    if (m <= 5) a5 = a; if (m <= 30) a30 = a; last = a; lfd = $10; lth = $12
    if (m >= warm) { k++; sx += m; sy += a; sxx += m * m; sxy += m * a }
  }
  END {
    slope = (k > 2) ? (k * sxy - sx * sy) / (k * sxx - sx * sx) * 60 : 0
    printf "anonymous at rest: first %.1f, at 5 min %.1f, at 30 min %.1f, at the end %.1f MB; after %d min %+.2f MB an hour (%d samples)\n",
      fa, a5, a30, last, warm, slope, k
    printf "fds %d -> %d, threads %d -> %d\n", ffd, lfd, fth, lth
  }' "$tmp/samples"
{ grep after-burst "$tmp/samples" || true; } | awk '{printf "after a burst of ten (150 s at rest): minute %s anon %s MB\n", $1, $6}'
[ "$stored" = "$adds" ] || { echo "a quick add was not stored" >&2; exit 1; }
[ $((misses * 10)) -le "$tries" ] || { echo "too many actions missed: the soak did not drive what it names" >&2; exit 1; }
