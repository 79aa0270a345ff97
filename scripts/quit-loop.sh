#!/usr/bin/env bash
# Quits the real program with SIGTERM while work is in flight, again and again,
# on Xvfb + openbox + a tray host: a weather fetch that the loopback server holds
# unanswered, a todo sync pass over a calendar folder of a few thousand items,
# and the island's panel animation (motion on, the pointer just brought over the
# pill). Every other start knows its city and is quit with the calendar card
# open over moving rain. Each start has fresh preferences; SIGTERM comes 0 to
# 0.3 s after the pointer (a different moment each start). A start must end with status 0 within
# QUIT_LIMIT seconds (default 2). A start that does not end in that time is
# given 15 s more; its threads' stacks are taken (eu-stack, else gdb) at the
# limit and, when it still runs, 15 s later; its log, preferences and stacks
# are kept under
# build/quit-loop/<display>/<n>/. Prints one line per ten starts and a summary:
# the count, the slowest and the median time from SIGTERM to the end, the load.
# Usage: scripts/quit-loop.sh [STARTS]   (default 100; CORVANE_CPUS=0,1 keeps the
# program on those processors)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
starts="${1:-100}"
quit_limit="${QUIT_LIMIT:-2}"
program=$(realpath "$binary")
command -v eu-stack >/dev/null || command -v gdb >/dev/null ||
  { echo "install elfutils (eu-stack) or gdb: a start that hangs is kept with its threads' stacks" >&2; exit 1; }
# Every thread's stack of process $1 (eu-stack stops the process for less time than gdb).
stacks_of() {
  if command -v eu-stack >/dev/null; then eu-stack -p "$1"; else gdb -p "$1" -batch -ex 'thread apply all bt'; fi
}

# (xvfb-session.sh has put this script on a session bus of its own.)
start_xvfb +extension RANDR
start_desktop
# A tray host at the top right, as on most desktops: the program shows its tray icon.
trayer --edge top --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 & pids+=($!)
kept="$PWD/build/quit-loop/${DISPLAY#:}"

# The weather's loopback server: the place by IP address is read and held
# unanswered (the fetch stays in flight); a city's search and forecast are
# answered, with rain. Each request is counted in $tmp/weather.log.
python3 - "$tmp/weather.port" "$tmp/weather.log" <<'PY' &
import socket, sys, threading
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(64)
open(sys.argv[1], "w").write(str(server.getsockname()[1]))
held = []
answers = {
    "/v1/search": '{"results":[{"name":"北京市","latitude":39.9075,"longitude":116.39723}]}',
    "/v1/forecast": '{"current":{"temperature_2m":21.5,"relative_humidity_2m":65,"apparent_temperature":20,'
                    '"weather_code":61,"wind_speed_10m":12},"daily":{"time":["2026-07-20","2026-07-21"],'
                    '"weather_code":[61,3],"temperature_2m_max":[25.5,27.2],"temperature_2m_min":[18.4,17]}}',
}
def serve(conn):
    request = conn.recv(65536).decode("latin-1")
    path = request.split(" ")[1].split("?")[0] if " " in request else ""
    with open(sys.argv[2], "a") as log:
        log.write(path + "\n")
    body = answers.get(path)
    if body is None:
        held.append(conn)
        return
    data = body.encode()
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                 b"Content-Length: " + str(len(data)).encode() + b"\r\n\r\n" + data)
    conn.close()
while True:
    conn, _ = server.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
PY
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/weather.port" ] && break; sleep 0.05; done
export CORVANE_WEATHER_URL="http://127.0.0.1:$(cat "$tmp/weather.port")"
touch "$tmp/weather.log"

# A reminder list of 3,000 completed reminders (a pass imports only open ones):
# a sync pass scans it on the pool for a while.
list="$tmp/data/corvane/calendars/corvane"
mkdir -p "$list"
chmod 700 "$tmp/data/corvane/calendars" "$list"
printf '待办\n' >"$list/displayname"
python3 - "$list" <<'PY'
import sys, uuid
for i in range(3000):
    uid = str(uuid.UUID(int=i + 1))
    with open(f"{sys.argv[1]}/{uid}.ics", "w") as f:
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Corvane//Quit loop//ZH\r\nBEGIN:VTODO\r\n"
                f"UID:{uid}\r\nSUMMARY:提醒 {i}\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
PY
export XDG_DATA_HOME="$tmp/data"
export CORVANE_REDUCE_MOTION=0

island_shown() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -q .; }
main_window() {
  for w in $(xdotool search --onlyvisible --pid "$1" --name '^Corvane$' 2>/dev/null); do
    if is_main_window "$w"; then echo "$w"; return; fi
  done
  return 0
}
# A click at (x, y) of the main window's client area.
click_in() { xdotool mousemove $(($2 + $4)) $(($3 + $5)) click 1 || true; }

failed=0
times=()
for n in $(seq 1 "$starts"); do
  run="$tmp/run$n"
  mkdir -p "$run/config/corvane" "$run/runtime"
  chmod 700 "$run/runtime"
  # Every other start knows its city: the card shows rain by the time it opens.
  city=""
  [ $((n % 2)) -eq 1 ] && city=',"tulnar.weather.city":{"string":"Beijing"}'
  printf '{"version":1,"values":{"tulnar.guideMode":{"string":"off"},"tulnar.todo.reminderList":{"string":"待办"}%s}}\n' \
    "$city" >"$run/config/corvane/preferences.json"
  xdotool mousemove 20 900 || true
  (cd "$run" && XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" \
    exec ${CORVANE_CPUS:+taskset -c "$CORVANE_CPUS"} "$program" >"$run/corvane.log" 2>&1) &
  corvane=$!
  for _ in $(seq 300); do island_shown "$corvane" && break; kill -0 "$corvane" 2>/dev/null || break; sleep 0.1; done
  # The main window, brought up by a second start, on its todo page; its sync
  # settings sheet's button starts a pass.
  (cd "$run" && XDG_CONFIG_HOME="$run/config" XDG_RUNTIME_DIR="$run/runtime" "$program" >>"$run/corvane.log" 2>&1) || true
  main=""
  for _ in $(seq 200); do main=$(main_window "$corvane"); [ -n "$main" ] && break; sleep 0.1; done
  synced=no
  if [ -n "$main" ]; then
    xdotool windowmove --sync "$main" 40 40 2>/dev/null || true
    sleep 0.5
    read -r x y < <(xwininfo -id "$main" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}') || true
    click_in "$main" "$x" "$y" 39 $((140 + 2 * 50 + 22)); sleep 1   # 待办事项
    click_in "$main" "$x" "$y" 982 45; sleep 0.8                     # the overflow menu
    click_in "$main" "$x" "$y" 1000 110; sleep 1                     # 同步设置
    xdotool mousemove $((x + 560)) $((y + 360)) || true
    for _ in $(seq 30); do xdotool click 5 || true; done; sleep 0.5           # to the sheet's end
    click_in "$main" "$x" "$y" 396 657                                # 立即同步
    synced=yes
  fi
  # The panel animation: the pointer over the pill, SIGTERM while it opens; on
  # starts with a city, SIGTERM comes once the card is open over moving rain.
  xdotool mousemove 756 10 || true
  [ -n "$city" ] && sleep 3
  sleep "0.$((n * 37 % 4))"
  requests=$(wc -l <"$tmp/weather.log")
  kill -TERM "$corvane" 2>/dev/null || true
  termed=$(date +%s.%N)
  # At the limit, where every thread is (the program goes on once let go);
  # 15 s later a program still running is taken for hung.
  (
    sleep "$quit_limit"
    kill -0 "$corvane" 2>/dev/null || exit 0
    stacks_of "$corvane" >"$run/stacks.txt" 2>&1 || true
    sleep 15
    kill -0 "$corvane" 2>/dev/null || exit 0
    stacks_of "$corvane" >"$run/stacks-later.txt" 2>&1 || true
    touch "$run/hung"
    kill -KILL "$corvane"
  ) &
  watchdog=$!
  status=0
  wait "$corvane" 2>/dev/null || status=$?
  ended=$(date +%s.%N)
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  [ -e "$run/hung" ] && status=hung
  [ "$status" = 0 ] && [ -e "$run/stacks.txt" ] && status=slow
  took=$(awk -v s="$termed" -v e="$ended" 'BEGIN {printf "%.2f", e - s}')
  times+=("$took")
  if [ "$status" != 0 ]; then
    failed=1
    mkdir -p "$kept"
    rm -rf "$kept/$n"; cp -r "$run" "$kept/$n"
    echo "start $n: $status after SIGTERM (${took} s; main window: ${main:-none}, weather requests: $requests); kept in $kept/$n" >&2
    [ "$status" = hung ] && break
  fi
  rm -rf "$run"
  if [ $((n % 10)) -eq 0 ]; then
    echo "$n starts (last: ended ${took} s after SIGTERM, weather requests so far $requests, sync asked: $synced, load $(cut -d' ' -f1 /proc/loadavg))"
  fi
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
count=${#times[@]}
echo "$count starts: slowest end $(echo "$sorted" | tail -n1) s, median $(echo "$sorted" | awk -v n="$count" 'NR == int((n + 1) / 2) {print}') s after SIGTERM (limit $quit_limit s); load $(cut -d' ' -f1-3 /proc/loadavg)"
exit $failed
