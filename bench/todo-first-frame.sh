#!/usr/bin/env bash
# The island's first frame with 20 and with 10,000 stored todos: fork to the
# first drawing of the first window (X DAMAGE, seen from outside by
# bench_app_window_probe, as bench/compare.sh measures it) on Xvfb 1512x982 with
# openbox and a tray host, the software renderer Corvane picks by itself. With a
# second build folder, both builds run in turns on the same display, so load
# falls on both alike. A third start per round stores the 10,000 todos under
# another key ("elsewhere"): the store has nothing to read, so it shows what
# the size of the preferences file alone costs. Prints every start and the
# median per build and list. It stops with status 1 when the program would not
# read the seeded todos (each list is read back through the program's todo store
# first) or set a start's preferences aside.
#
# Usage: bench/todo-first-frame.sh [build-folder [other-build-folder]]
# Environment: STARTS (default 7 per build and list, after one untimed start
# that fills the caches), XVFB_DISPLAY (a free display number; default: any).
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
builds=("${1:-${CORVANE_BUILD_DIR:-build/default}}")
[ -z "${2:-}" ] || builds+=("$2")
export CORVANE_BUILD_DIR="${builds[0]}"
source scripts/lib/xvfb-session.sh
source bench/lib/seeded-preferences.sh
starts="${STARTS:-7}"
probe_bin="${builds[0]}/bench/bench_app_window_probe"
for b in "${builds[@]}"; do
  [ -x "$b/src/corvane" ] || { echo "missing $b/src/corvane: build first" >&2; exit 1; }
done
[ -x "$probe_bin" ] || { echo "missing $probe_bin: build the target bench_app_window_probe" >&2; exit 1; }

# A year of todos around today, most of the past done, every fifth with steps.
write_prefs() { # count file
  python3 - "$1" "$2" <<'PY'
import base64, datetime, json, sys, uuid
count, path = int(sys.argv[1]), sys.argv[2]
today = datetime.date.today()
epoch2001 = 978307200
now = datetime.datetime.now(datetime.timezone.utc).timestamp() - epoch2001
items = []
for i in range(count):
    offset = (i % 365) - 300
    t = {"id": str(uuid.uuid4()).upper(), "title": "任务 %d 回复邮件并整理本周的评审材料" % i,
         "isDone": offset < 0 and i % 10 != 0, "dayKey": (today + datetime.timedelta(days=offset)).isoformat(),
         "createdAt": now - i * 600, "priority": "important" if i % 7 == 0 else "normal",
         "scheduleKind": ["none", "allDay", "timed"][i % 3], "sortOrder": i // 365,
         "checklist": [], "repeatRule": "weekly" if i % 50 == 0 else "none"}
    if t["scheduleKind"] == "timed":
        t["dueMinuteOfDay"] = (i * 37) % 1440
    if i % 5 == 0:
        t["checklist"] = [{"id": str(uuid.uuid4()).upper(), "title": "第一步", "isDone": i % 2 == 0},
                          {"id": str(uuid.uuid4()).upper(), "title": "第二步", "isDone": False}]
    items.append(t)
data = base64.b64encode(json.dumps(items, ensure_ascii=False, separators=(",", ":")).encode()).decode()
values = {"tulnar.guideMode": {"string": "off"}, "tulnar.todos": {"data": data}}
with open(path, "w") as f:
    json.dump({"version": 1, "values": values}, f)
PY
}
sizes=(20 10000 elsewhere)
write_prefs 20 "$tmp/prefs-20.json"
write_prefs 10000 "$tmp/prefs-10000.json"
sed 's/"tulnar\.todos"/"bench.elsewhere"/' "$tmp/prefs-10000.json" >"$tmp/prefs-elsewhere.json"
# Each list read back as the program reads it: 20, 10,000 and none.
readback="${SETTINGS_READBACK:-${builds[0]}/bench/bench_settings_readback}"
[ -x "$readback" ] || { echo "build bench_settings_readback first" >&2; exit 1; }
for n in "${sizes[@]}"; do
  mkdir -p "$tmp/seed-$n/corvane"
  cp "$tmp/prefs-$n.json" "$tmp/seed-$n/corvane/preferences.json"
  "$readback" "$tmp/seed-$n" guideMode=off \
    todos="$([ "$n" = elsewhere ] && echo 0 || echo "$n")" || bench_failed "the program does not read the list of $n todos"
done

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
# A tray host as on a desktop: without one, every start opens the main window.
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900

first_frame_ms() { # build count: one start, fresh preferences, the build's caches
  local build=$1 n=$2 home out probe ms
  home=$(mktemp -d -p "$tmp")
  mkdir -p "$home/config/corvane" "$tmp/cache-${build//\//_}"
  mkdir -m 700 "$home/run"
  cp "$tmp/prefs-$n.json" "$home/config/corvane/preferences.json"
  out="$home/probe.out"
  XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" XDG_CACHE_HOME="$tmp/cache-${build//\//_}" \
    QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic "$probe_bin" -- "$build/src/corvane" >"$out" 2>"$home/log" &
  probe=$!
  for _ in $(seq 600); do grep -qs '^window' "$out" && break; sleep 0.05; done
  ms=$(awk '/^window/ {print $6}' "$out")
  kill "$probe" 2>/dev/null || true
  wait "$probe" 2>/dev/null || true
  seed_kept "$home/config"
  rm -rf "$home"
  [ -n "$ms" ] || { echo "no window from $build with $n todos" >&2; exit 1; }
  echo "$ms"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for b in "${builds[@]}"; do for n in "${sizes[@]}"; do first_frame_ms "$b" "$n" >/dev/null; done; done
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= starts; i++)); do
  for b in "${builds[@]}"; do
    for n in "${sizes[@]}"; do
      ms=$(first_frame_ms "$b" "$n")
      echo "$b $n $ms" >>"$tmp/results"
      echo "start $i: $b, $n: first frame $ms ms"
    done
  done
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
for b in "${builds[@]}"; do
  small=$(awk -v b="$b" '$1 == b && $2 == 20 {print $3}' "$tmp/results" | median)
  large=$(awk -v b="$b" '$1 == b && $2 == 10000 {print $3}' "$tmp/results" | median)
  elsewhere=$(awk -v b="$b" '$1 == b && $2 == "elsewhere" {print $3}' "$tmp/results" | median)
  printf '%s: median first frame %s ms with 20 todos, %s ms with 10,000 (%.2fx), %s ms with them elsewhere (%.2fx)\n' \
    "$b" "$small" "$large" "$(awk -v s="$small" -v l="$large" 'BEGIN {print l / s}')" \
    "$elsewhere" "$(awk -v s="$small" -v l="$elsewhere" 'BEGIN {print l / s}')"
done
