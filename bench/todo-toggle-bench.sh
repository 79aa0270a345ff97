#!/usr/bin/env bash
# What a todo checked on the todo page draws, seen from outside: the real
# program on a private Xvfb display (1512 x 982) with openbox, COUNT todos of
# today (default 20) in the today scope, the main window at (40, 40); the first
# row's checkbox is clicked and X DAMAGE on the main window is read for SECONDS
# (default 2) from just before the click (bench_app_window_damage). Prints each
# frame: its time after the click, the rectangle around what it drew and the
# pixels drawn; then the frames in all, the CPU of the tree and of its GUI
# thread over the span, and the GUI thread's time from the click to its first
# frame (read from /proc every millisecond). Fails when the click drew nothing.
# Motion is as the desktop sets it (on under Xvfb; CORVANE_REDUCE_MOTION=1 for
# reduced motion).
# Usage: bench/todo-toggle-bench.sh [count [seconds]]
# SHOT=file.png keeps the screen as it was before the click, SHOT_AFTER=file.png
# as it was at the end; RAW=file the probe's rectangles.
# CORVANE_BUILD_DIR picks the build measured; XVFB_DISPLAY the display number.
# The bench stops with status 1 when the program would not read the seeded
# todos, and when the click did not check the first todo (read back from the
# preferences the program wrote on its way out).
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-20}"
seconds="${2:-2}"
probe="${DAMAGE_PROBE:-$PWD/build/default/bench/bench_app_window_damage}"
source scripts/lib/xvfb-session.sh
source bench/lib/process-figures.sh
source bench/lib/seeded-preferences.sh
[ -x "$probe" ] || { echo "build bench_app_window_damage first" >&2; exit 1; }
hz=$(getconf CLK_TCK)
# The GUI thread's time on a processor, in nanoseconds (the main thread's tid is the pid).
gui_ns() { cut -d' ' -f1 "/proc/$corvane/task/$corvane/schedstat"; }

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900
todos=$(python3 - "$count" <<'PY'
import base64, datetime, json, sys, uuid
today = datetime.date.today().isoformat()
ref = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)
now = (datetime.datetime.now(datetime.timezone.utc) - ref).total_seconds()
items = [{"id": str(uuid.uuid4()).upper(), "title": f"任务 {i} 回复邮件并整理本周的评审材料", "isDone": False,
          "dayKey": today, "createdAt": now - i * 60, "priority": "important" if i % 7 == 0 else "normal",
          "scheduleKind": "allDay", "sortOrder": i, "checklist": [], "repeatRule": "none"}
         for i in range(int(sys.argv[1]))]
print(base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode())
PY
)
seed_preferences "$tmp/config" '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"data":"'"$todos"'"}}' \
  guideMode=off todos="$count" todosDone=0
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.todos":{"data":"'"$todos"'"}}'
corvane=${pids[-1]}
sleep 2
open_main_window
# The sidebar's third entry, 待办事项; the pointer then rests outside the window.
xdotool mousemove $((x + 39)) $((y + 140 + 2 * 50 + 22)) click 1
xdotool mousemove 1400 900
sleep 1
# The page's first showing (loaded, laid out, faded in) is over once a second
# passes without a drawing; a busy core takes longer.
for _ in $(seq 20); do
  [ "$("$probe" "$main" 1 | awk '{print $2}')" = 0 ] && break
done
# The first row's checkbox: under the page's title, search and quick-add fields
# and the section header "今天".
# SHOT=file.png: the screen before the click, to look at.
[ -z "${SHOT:-}" ] || import -window root "$SHOT"
CORVANE_DAMAGE_RECTS=100000 "$probe" "$main" "$seconds" >"$tmp/damage" &
damage=$!
sleep 0.3
t0=$(tree_ticks "$corvane")
g0=$(gui_ns)
# The click, and the GUI thread's time read every millisecond around it, on
# the monotonic clock the probe reports its start on: "MS NS" lines, and
# "click MS" when xdotool is started.
python3 - "/proc/$corvane/task/$corvane/schedstat" "$((x + 346))" "$((y + 285))" >"$tmp/gui" <<'PY'
import subprocess, sys, time
path, cx, cy = sys.argv[1], sys.argv[2], sys.argv[3]
start = time.monotonic()
clicked = False
while (now := time.monotonic()) - start < 1.2:
    with open(path) as f:
        print(f"{1000 * now:.1f} {f.read().split()[0]}")
    if not clicked and now - start > 0.05:
        print(f"click {1000 * time.monotonic():.1f}")
        subprocess.run(["xdotool", "mousemove", cx, cy, "click", "1", "mousemove", "1400", "900"], check=True)
        clicked = True
    time.sleep(0.001)
PY
wait "$damage"
[ -z "${SHOT_AFTER:-}" ] || import -window root "$SHOT_AFTER"
t1=$(tree_ticks "$corvane")
g1=$(gui_ns)
# Frames from the click: time, rectangle around the frame's rectangles, pixels.
click=$(awk '$1 == "click" {print $2}' "$tmp/gui")
awk -v c="$click" '$1 == "start" {start = $3} /^frame [0-9]+ at/ && start + $4 > c {
  split($6, p, ","); split($7, s, "x"); f = $2
  if (!(f in t)) { t[f] = start + $4 - c; l[f] = p[1]; tp[f] = p[2]; r[f] = p[1] + s[1]; b[f] = p[2] + s[2]; order[++n] = f }
  if (p[1] < l[f]) l[f] = p[1]; if (p[2] < tp[f]) tp[f] = p[2]
  if (p[1] + s[1] > r[f]) r[f] = p[1] + s[1]; if (p[2] + s[2] > b[f]) b[f] = p[2] + s[2]
  px[f] += s[1] * s[2]; rects[f]++
}
END {
  for (i = 1; i <= n; i++) { f = order[i]
    printf "frame %2d at %5d ms: %d,%d %dx%d, %d px in %d rectangles\n", i, t[f], l[f], tp[f], r[f] - l[f], b[f] - tp[f], px[f], rects[f] }
}' "$tmp/damage"
[ -z "${RAW:-}" ] || grep "^frame" "$tmp/damage" >"$RAW"
# The click's first frame: the first drawing after the click (10 ms allowed
# for the server's report of it); the GUI thread's time from the click to then.
first=$(awk -v c="$click" '$1 == "start" {s = $3} /^frame [0-9]+ at/ && s + $4 > c {print s + $4 - c; exit}' "$tmp/damage")
[ -n "$first" ] || bench_failed "the click drew nothing: no todo was toggled"
to_first=$(awk -v c="$click" -v f="$first" '$1 == "click" {clicked = 1; next} !clicked {g0 = $2} $1 >= c + f + 10 {printf "%.1f", ($2 - g0) / 1e6; done = 1; exit}
  END {if (!done) print "?"}' "$tmp/gui")
awk -v t="$((t1 - t0))" -v g="$((g1 - g0))" -v hz="$hz" -v load="$(cut -d' ' -f1 /proc/loadavg)" \
  -v last="$(tail -n1 "$tmp/damage")" -v first="$first" -v to_first="$to_first" \
  'BEGIN { printf "%s; CPU of the tree %.0f ms, of the GUI thread %.1f ms; to the first frame (%d ms): GUI thread %s ms (load %s)\n",
           last, 1000 * t / hz, g / 1e6, first, to_first, load }'
# What the click did, as the program stored it on its way out: one todo checked.
kill -TERM "$corvane"
wait "$corvane" 2>/dev/null || true
seed_kept "$tmp/config"
"${SETTINGS_READBACK:-$build/bench/bench_settings_readback}" "$tmp/config" todos="$count" todosDone=1 ||
  bench_failed "the click did not check the first todo"
