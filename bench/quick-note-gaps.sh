#!/usr/bin/env bash
# The event loop's longest gaps in the real program while the island's quick
# note card opens a large stored note, is typed into, pasted into, saved and
# collapsed, and how long a quit signal then takes; measured from outside:
# bench/lib/instance-ping.py pings the instance socket every 20 ms, and each
# step reads the longest wait between its own marks. Target: under 100 ms for
# every step.
#
# For each note shape, a fresh program on a private Xvfb (1512 x 982, openbox)
# with a fresh profile whose only island card is the quick note. Steps:
#   release  the main window (shown at start: no tray host) minimised; its page
#            is let go 10 s later and the heap trimmed 3 s after that (14 s);
#            not the card's, measured apart
#   open     the pointer over the island: it opens on the note card (6 s)
#   type     a click into the note, 14 characters typed and 3 taken back
#   paste    1 MB of ordinary lines on the clipboard, pasted at the end
#   save     the card's save button
#   collapse the pointer leaves and the island collapses (6 s): the card writes
#   quit     SIGTERM: ms until the program has exited
# A step whose gap outlasts it is waited out before the next one starts (the
# pings are read once the program answers again). After the quit, `note` says
# whether the stored note is the one stored before (kept), grew by what was
# typed or pasted (edited), or lost part of what was stored (LOST); `peak` is
# the program's peak resident memory in MB. The bench stops with status 1 when
# the program would not take the seeded note or cards, when the island did not
# open on the note card, and, once every shape has run, when a note was not what
# its steps make of it (one the card edits: edited; a longer one, shown
# read-only: kept) or the quit was not served.
# Usage: bench/quick-note-gaps.sh [shape ...]   (default: every shape)
# Shapes: lines (7.9 MB of ordinary lines, no RTF), rtf (7.5 MB of lines with
# their RTF), word (one word of 7.9 M characters), word200k (one of 200,000),
# word9990 (one of 9,990: the longest paragraph the card edits, typed into at
# its end), small (two lines with their RTF).
# CORVANE_CPUS (default 3) is the taskset list the program runs on.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
source bench/lib/seeded-preferences.sh
export CORVANE_CPUS="${CORVANE_CPUS:-3}"
export CORVANE_REDUCE_MOTION=1
shapes=("$@")
[ ${#shapes[@]} -gt 0 ] || shapes=(small word9990 word200k lines rtf word)
ping=bench/lib/instance-ping.py
# The card (260 wide, its top at y 46) under the island's header row, which is wider than it.
card_x=566

start_xvfb
start_desktop

now() { date +%s.%N; }
# KEEP_SHOTS=folder keeps a picture of the card after each step there.
snap() { [ -n "${KEEP_SHOTS:-}" ] && import -window root -crop 300x260+$((card_x - 20))+0 +repage "$KEEP_SHOTS/$shape-$1.png" 2>/dev/null || true; }
# Waits until the program has answered a ping sent after this call (at most 20 min).
answering() {
  local since; since=$(now)
  for _ in $(seq 12000); do
    if [ -s "$tmp/ping.txt" ] && python3 - "$tmp/ping.txt" "$since" <<'EOF'
import sys
last = open(sys.argv[1]).read().split("\n")[-2].split()
sys.exit(0 if float(last[0]) - float(last[1]) / 1000 > float(sys.argv[2]) else 1)
EOF
    then return 0; fi
    sleep 0.1
  done
}
marks=()
mark() { marks+=("$1 $2 $(now)"); }

run_shape() {
  local shape=$1 prefs t0 results corvane_pid ping_pid
  python3 - "$shape" "$tmp/prefs.json" "$tmp/note.txt" <<'EOF'
import base64, json, sys
shape, out, note_out = sys.argv[1:4]
def lines(size):
    out, i, n = [], 0, 0
    while n < size:
        line = f"第 {i} 行：今天要做的事和一些想法，quick note line {i} with ordinary words.\n"
        out.append(line); n += len(line.encode()); i += 1
    return "".join(out)
def rtf(text):
    body = []
    for c in text:
        if c == "\n": body.append("\\par\n")
        elif c in "\\{}": body.append("\\" + c)
        elif ord(c) < 128: body.append(c)
        else: body.append("\\u%d?" % (ord(c) if ord(c) < 32768 else ord(c) - 65536))
    return ("{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0\\fswiss Sans;}}{\\colortbl;\\red255\\green255\\blue255;}"
            "\\pard\\plain\\f0\\cf1\\fs26 " + "".join(body) + "}").encode("ascii")
text, rich = {
    "lines": lambda: (lines(7_900_000), False),
    "rtf": lambda: (lines(3_000_000), True),
    "word": lambda: ("w" * 7_900_000, False),
    "word200k": lambda: ("w" * 200_000, False),
    "word9990": lambda: ("w" * 9_990, False),
    "small": lambda: ("今天 15:00 产品评审会\n记得带上周报和演示稿", True),
}[shape]()
values = {
    "tulnar.enabledModules": {"array": [{"string": "quickNote"}]},
    "tulnar.guideMode": {"string": "off"},
    "tulnar.quickNoteText": {"string": text},
}
if rich:
    values["tulnar.quickNoteRTF"] = {"data": base64.b64encode(rtf(text)).decode()}
json.dump(values, open(out, "w"), ensure_ascii=False)
open(note_out, "w").write(text)
# The card edits a note of at most 10,000 UTF-16 units; a longer one it shows read-only.
open(note_out + ".expected", "w").write("edited" if len(text.encode("utf-16-le")) // 2 <= 10000 else "kept")
EOF
  prefs=$(cat "$tmp/prefs.json")
  rm -f "$tmp/ping.txt"
  rm -rf "$tmp/config"
  seed_preferences "$tmp/config" "$prefs" enabledModules=quickNote guideMode=off quickNoteText="@$tmp/note.txt"
  xdotool mousemove 20 900
  start_corvane "$prefs"
  prefs=
  corvane_pid=${pids[-1]}
  sleep 3
  python3 "$ping" "$XDG_RUNTIME_DIR/corvane.socket" "$tmp/ping.txt" & ping_pid=$!
  sleep 1
  marks=()
  # No tray host: the main window opens at start; out of the way.
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && xdotool windowminimize "$w"
  done
  t0=$(now); sleep 14; answering; mark release "$t0"
  t0=$(now)
  xdotool mousemove 756 10
  sleep 1.5
  xdotool mousemove $((card_x + 130)) 120
  sleep 4.5; answering; mark open "$t0"; snap open
  local island size; island=$(island_window "$corvane_pid"); size=$(window_size "${island:-0}")
  [ "$size" != none ] && [ "${size#*x}" -gt 100 ] || bench_failed "$shape: the island did not open (it is $size)"
  local rss; rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$corvane_pid/status")
  t0=$(now)
  xdotool click 1
  sleep 0.5
  xdotool key ctrl+End
  xdotool type --delay 60 'quick note 123'
  xdotool key --delay 60 BackSpace BackSpace BackSpace
  sleep 1; answering; mark type "$t0"; snap type
  python3 -c "
import sys
n, i = 0, 0
while n < 1_000_000:
    line = f'pasted line {i}: some ordinary words to fill the clipboard\n'
    sys.stdout.write(line); n += len(line); i += 1
" | xclip -selection clipboard
  t0=$(now)
  xdotool key ctrl+End ctrl+v
  sleep 2; answering; mark paste "$t0"; snap paste
  t0=$(now)
  xdotool mousemove $((card_x + 260 - 10 - 9)) 218 click 1
  sleep 2; answering; mark save "$t0"; snap save
  t0=$(now)
  xdotool mousemove 756 900
  sleep 6; answering; mark collapse "$t0"
  local peak; peak=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$corvane_pid/status")
  t0=$(now)
  kill -TERM "$corvane_pid"
  local quit=timeout
  for _ in $(seq 6000); do
    if ! kill -0 "$corvane_pid" 2>/dev/null || grep -q '^State:.*Z' "/proc/$corvane_pid/status" 2>/dev/null; then
      quit=$(python3 -c "print(round(($(now) - $t0) * 1000))"); break
    fi
    sleep 0.01
  done
  wait "$corvane_pid" 2>/dev/null || true
  kill "$ping_pid"; wait "$ping_pid" 2>/dev/null || true
  results="$shape"
  for m in "${marks[@]}"; do
    read -r name from to <<<"$m"
    results+=" $name=$(python3 "$ping" --longest "$tmp/ping.txt" "$from" "$to" | cut -d' ' -f1)"
  done
  results+=" quit=$quit rss=${rss}MB peak=${peak}MB note=$(python3 - "$tmp/config/corvane/preferences.json" "$tmp/note.txt" <<'EOF'
import json, sys
stored = json.load(open(sys.argv[1]))["values"].get("tulnar.quickNoteText", {}).get("string", "")
before = open(sys.argv[2]).read()
print("kept" if stored == before else "edited" if stored.startswith(before[:-1]) else "LOST")
EOF
)"
  echo "$results"
  report_stderr
  seed_kept "$tmp/config"
  [[ $results == *" note=$(cat "$tmp/note.txt.expected")" ]] ||
    failures+=("$shape: the stored note is not $(cat "$tmp/note.txt.expected") (${results##* note=})")
  [[ $results != *" quit=timeout "* ]] || failures+=("$shape: the program did not end within a minute of SIGTERM")
}

echo "longest event-loop gap in ms, per step; program on cpus $CORVANE_CPUS, load $(cut -d' ' -f1-3 /proc/loadavg)"
failures=()
for shape in "${shapes[@]}"; do run_shape "$shape"; done
[ ${#failures[@]} -eq 0 ] || bench_failed "$(printf '%s; ' "${failures[@]}")"
