#!/usr/bin/env bash
# The event loop's longest gaps in the real program while the island's AI panel
# shows a long stored answer, measured from outside: bench/lib/instance-ping.py
# pings the instance socket every 20 ms, and each step below reads the longest
# wait between its own marks. Target: under 100 ms for every step.
#
# For each answer shape, a fresh program on a private Xvfb (1512 x 982, openbox)
# with a fresh profile: the active session is a short one and the long answer is
# stored in the second. Steps:
#   release  the main window (shown at start: no tray host) minimised; its page
#            is let go 10 s later and the heap trimmed 3 s after that (14 s). Not
#            the AI panel's: measured apart, so that it does not land in a step
#            below by chance (it did, as 120-190 ms "show" gaps).
#   open     the island and then the AI panel, the long session stored, not shown
#   show     a click on the long session: its answer shows (4 s)
#   wheel    20 wheel clicks up, then 20 down, over the messages
#   bar      the scroll bar dragged from the top to the end and back, in 80 moves
#   again    the short session, then the long one once more
#   collapse the pointer leaves and the island collapses (6 s)
#   reopen   the island and the AI panel opened again, the long answer active
#            (its rendering and heights kept from before)
# Then a second fresh program whose active session is the long one from the
# start, as after a restart:
#   first    the island and the AI panel opened: the answer renders meanwhile
#   ready    from the click until the message list's pixels last changed
#            (seconds, not a gap): how long the answer takes to show
# Each shape's line is followed by where its steps' longest gaps went, from the
# kernel's scheduler statistics of the program taken with each ping: the GUI
# thread on a CPU, runnable but waiting for a CPU (the core busy with other
# work), asleep (waiting for the X server, a lock, the pool), the CPU time of
# the program's other threads meanwhile, and how long the pinger itself waited
# for a CPU (that much of the gap is not the program's).
# Usage: bench/ai-panel-gaps.sh [shape ...]   (default: every shape)
# Shapes: prose list words items10k paragraphs items1k images small.
# CORVANE_CPUS (default 3) is the taskset list the program runs on.
# FIRST_ONLY=1 runs only the second program of each shape (first, ready): the
# first opening in a fresh program, in a quarter of the time.
# The bench stops with status 1 when the program would not take the seeded
# sessions and card, when the AI panel did not open at its size (960 x 500),
# when a click on the long session did not change the message list, or when the
# program did not answer after a step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
source bench/lib/seeded-preferences.sh
export CORVANE_CPUS="${CORVANE_CPUS:-3}"
export CORVANE_REDUCE_MOTION=1
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(prose list words items10k paragraphs items1k images small)
ping=bench/lib/instance-ping.py
panel_x=276
list_x=$((panel_x + 4 + 168 + 12 + 14 + 250))
# The panel is 940 wide: the scroll bar is the 6 px at the message list's right edge.
bar_x=$((panel_x + 940 - 4 - 14 - 3))

start_xvfb
start_desktop

now() { date +%s.%N; }
# KEEP_SHOTS=folder keeps a picture of the panel after each step there.
snap() { [ -n "${KEEP_SHOTS:-}" ] && import -window root -crop 960x500+276+0 +repage "$KEEP_SHOTS/$shape-$1.png" 2>/dev/null || true; }
# The longest gap between two marks, added to the shape's results as STEP=ms,
# and what the program did during it to its `why` line.
gap() {
  local worst count ran runnable slept others late
  read -r worst count ran runnable slept others late < <(python3 "$ping" --longest "$tmp/ping.txt" "$2" "$3" "$corvane_pid")
  [ -n "$worst" ] || bench_failed "$shape, $1: the gap was not measured"
  results+=" $1=$worst"
  why+=" $1 $worst: ${ran:-?}/${runnable:-?}/${slept:-?}, ${others:-?}, ${late:-?};"
}

# The preferences of a fresh profile with the shape's long answer stored; $2
# names the active session: short or long.
prefs_for() {
  python3 - "$1" "$2" <<'EOF'
import base64, json, sys, time, uuid
shape, which = sys.argv[1], sys.argv[2]
now = time.time() - 978307200
MB = 1024 * 1024
def upto(unit, size, most=10**9):
    out, i, n = [], 0, 0
    while i < most and n + len(unit) < size:
        piece = unit.replace("%n", str(i))
        out.append(piece); n += len(piece); i += 1
    return "".join(out)
answers = {
    "prose": lambda: upto("Paragraph %n of a long answer: the quick brown fox jumps over the lazy dog, "
                          "again and again, so that every paragraph wraps over a few lines.\n\n", 4 * MB),
    "list": lambda: upto("- 第 %n 项：列表里较长的一项，说明它是什么、为什么要做、什么时候做完，"
                         "再补充一句备注让它折成两三行。\n", int(1.29 * MB)),
    "words": lambda: upto("w" * 16000 + "\n\n", 4 * MB, 250),
    "items10k": lambda: upto("- item %n\n", 4 * MB, 10000),
    "paragraphs": lambda: upto("第 %n 段，简短。\n\n", 4 * MB, 1000),
    "items1k": lambda: upto("1. 第 %n 项\n", 4 * MB, 1000),
    "images": lambda: upto("![第 %n 张图](https://example.com/pictures/%n.png) 图下的一句说明。"
                           "![另一张](https://example.com/pictures/%n-b.png)\n\n", 4 * MB),
    "small": lambda: "可以。把 **缓存** 放在渲染之前，见 [说明](https://example.com/docs)。",
}
def msg(role, content, ago):
    return {"id": str(uuid.uuid4()).upper(), "role": role, "content": content,
            "createdAt": now - ago, "attachments": [], "modelName": "DeepSeek V4 Flash"}
system = lambda ago: msg("system", "你是 Corvane 灵动岛智能协作助手。", ago)
active = {"id": str(uuid.uuid4()).upper(), "title": "新对话", "updatedAt": now - 30,
          "messages": [system(30), msg("user", "你好", 20), msg("assistant", "你好！有什么可以帮你？", 10)]}
long = {"id": str(uuid.uuid4()).upper(), "title": "长回答", "updatedAt": now - 3600,
        "messages": [system(3700), msg("user", "写一个很长的回答", 3660), msg("assistant", answers[shape](), 3600)]}
sessions = json.dumps([active, long], ensure_ascii=False).encode()
print(json.dumps({
    "tulnar.enabledModules": {"array": [{"string": "aiChat"}]},
    "tulnar.guideMode": {"string": "off"},
    "tulnar.ai.model": {"string": "deepseek.v4-flash"},
    "tulnar.ai.sessions": {"data": base64.b64encode(sessions).decode()},
    "tulnar.ai.activeSession": {"string": (long if which == "long" else active)["id"]},
}, ensure_ascii=False))
EOF
}

# Starts the program with preferences $1 and the pinger; puts the main window
# away and waits out its release (14 s), reported as `release`.
begin_program() {
  rm -rf "$tmp/config"
  seed_preferences "$tmp/config" "$1" enabledModules=aiChat guideMode=off aiSessions=2 \
    aiActiveSession="$(python3 -c 'import json, sys; print(json.load(sys.stdin)["tulnar.ai.activeSession"]["string"])' <<<"$1")"
  xdotool mousemove 20 900
  start_corvane "$1"
  corvane_pid=${pids[-1]}
  sleep 3
  python3 "$ping" "$XDG_RUNTIME_DIR/corvane.socket" "$tmp/ping.txt" "$corvane_pid" & ping_pid=$!
  sleep 1
  # No tray host: the main window opens at start; out of the way.
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && xdotool windowminimize "$w"
  done
  t0=$(now)
  sleep 14
  t1=$(now); gap release "$t0" "$t1"
}

end_program() {
  kill "$ping_pid"; wait "$ping_pid" 2>/dev/null || true
  kill "$corvane_pid"; wait "$corvane_pid" 2>/dev/null || true
  report_stderr
  seed_kept "$tmp/config"
}

# Hovers the pill and clicks the AI card, the island's only one.
open_panel() {
  xdotool mousemove 756 10
  sleep 1.5
  xdotool mousemove 650 150 click 1
}

# Fails unless the island shows the AI panel at its size; $1 names the step.
panel_shown() {
  local size; size=$(window_size "$(island_window "$corvane_pid")")
  [ "$size" = 960x500 ] || bench_failed "$shape, $1: the AI panel is not open (the island is $size)"
}

# PERF=file records the GUI thread's stacks over the step PERF_STEP (show,
# reopen or first; default show) into file.SHAPE.
perf_pid=
perf_start() {
  [ -n "${PERF:-}" ] && [ "${PERF_STEP:-show}" = "$1" ] || return 0
  perf record -q --call-graph dwarf,16384 -t "$corvane_pid" -o "$PERF.$shape" >/dev/null 2>&1 & perf_pid=$!
  sleep 0.5
}
perf_stop() {
  [ -n "$perf_pid" ] || return 0
  kill -INT "$perf_pid"; wait "$perf_pid" 2>/dev/null || true
  perf_pid=
}

# The message list's pixels, as a digest.
list_digest() { import -window root -crop 400x230+$((list_x - 200))+150 +repage rgb:- 2>/dev/null | md5sum | cut -c1-32; }

run_shape() {
  local shape=$1 t0 t1 row corvane_pid ping_pid results="$shape" why="  why (ms: GUI thread ran/runnable/slept, other threads ran, pinger late):"
  [ -n "${FIRST_ONLY:-}" ] || first_program
  second_program
  echo "$results"
  echo "$why"
}

# The long answer stored beside the active short session: shown, scrolled,
# shown again, the island collapsed and the AI panel opened again.
first_program() {
  begin_program "$(prefs_for "$shape" short)"

  t0=$(now)
  open_panel
  sleep 6
  t1=$(now); gap open "$t0" "$t1"; snap open
  panel_shown open
  local shown; shown=$(list_digest)
  row=$((46 + 42 + 20 + 61))
  t0=$(now)
  perf_start show
  xdotool mousemove $((panel_x + 24 + 84)) $row click 1
  sleep 4
  xdotool mousemove "$list_x" 250
  sleep 1
  perf_stop
  t1=$(now); gap show "$t0" "$t1"; snap show
  [ "$(list_digest)" != "$shown" ] || bench_failed "$shape: a click on the long session did not change the message list"
  t0=$(now)
  for _ in $(seq 20); do xdotool click 4; sleep 0.05; done
  for _ in $(seq 20); do xdotool click 5; sleep 0.05; done
  sleep 1
  t1=$(now); gap wheel "$t0" "$t1"; snap wheel
  t0=$(now)
  # The list shows the chosen session's end (the wheel went up and back down):
  # the scroll bar's handle (24 px at least) is at the bar's end (y 392), the
  # list's top at y 147. The handle is taken and dragged to the top and back.
  xdotool mousemove "$bar_x" 386
  sleep 0.2
  xdotool mousedown 1
  for y in $(seq 386 -6 152) $(seq 152 6 386); do xdotool mousemove "$bar_x" "$y"; sleep 0.03; done
  xdotool mouseup 1
  sleep 1
  t1=$(now); gap bar "$t0" "$t1"; snap bar
  t0=$(now)
  xdotool mousemove $((panel_x + 24 + 84)) $((46 + 42 + 20)) click 1
  sleep 2
  xdotool mousemove $((panel_x + 24 + 84)) $row click 1
  sleep 4
  t1=$(now); gap again "$t0" "$t1"; snap again
  t0=$(now)
  xdotool mousemove 756 900
  sleep 6
  t1=$(now); gap collapse "$t0" "$t1"
  t0=$(now)
  perf_start reopen
  open_panel
  sleep 6
  perf_stop
  t1=$(now); gap reopen "$t0" "$t1"; snap reopen
  panel_shown reopen
  end_program
}

# A fresh program whose active session is the long one: the first opening.
second_program() {
  begin_program "$(prefs_for "$shape" long)"
  t0=$(now)
  perf_start first
  open_panel
  # 16 s: the longest answer renders in under 10 s. The list's pixels are read
  # meanwhile: `ready` is when they last changed.
  local last="" ready digest
  ready=$(now)
  while python3 -c "import sys; sys.exit(0 if $(now) - $t0 < 16 else 1)"; do
    digest=$(list_digest)
    [ "$digest" != "$last" ] && { last=$digest; ready=$(now); }
    sleep 0.1
  done
  perf_stop
  t1=$(now); gap first "$t0" "$t1"; snap first
  panel_shown first
  results+=" ready=$(python3 -c "print(f'{$ready - $t0 - 1.5:.1f}s')")"
  end_program
}

echo "longest event-loop gap in ms, per step; program on cpus $CORVANE_CPUS, load $(cut -d' ' -f1-3 /proc/loadavg)"
for shape in "${shapes[@]}"; do run_shape "$shape"; done
