# Sourced by bench/compare.sh and bench/views-bench.sh (after `build` and
# `renderer` are set, under their private session bus): the programs they run,
# displays with a window manager and a tray host, and launches under
# bench_app_window_probe, which counts each window's drawings from outside (X
# DAMAGE) for Corvane and the reference alike.
corvane_bin="$build/src/corvane"
reference_bin="$build/bench/reference_quick_window"
probe_bin="$build/bench/bench_app_window_probe"
player_bin="$build/tests/fake-mpris-player"
readback_bin="$build/bench/bench_settings_readback"
for f in "$corvane_bin" "$reference_bin" "$probe_bin" "$player_bin" "$readback_bin"; do
  [ -x "$f" ] || { echo "missing $f: build first (cmake --build --preset default)" >&2; exit 1; }
done
case "$renderer" in software) other=opengl ;; opengl) other=software ;; *) echo "RENDERER: software or opengl" >&2; exit 1 ;; esac

tmp=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)

# start_display NAME [number]: Xvfb, openbox and trayer; sets DISPLAY_<NAME>.
start_display() {
  local name=$1 number=${2:-} d
  if [ -n "$number" ]; then
    Xvfb ":$number" -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
    d=":$number"
  else
    exec 5>"$tmp/displayfd-$name"
    Xvfb -displayfd 5 -screen 0 1512x982x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
    exec 5>&-
    for _ in $(seq 100); do [ -s "$tmp/displayfd-$name" ] && break; sleep 0.05; done
    d=":$(head -n1 "$tmp/displayfd-$name")"
  fi
  for _ in $(seq 100); do DISPLAY=$d xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  DISPLAY=$d openbox >/dev/null 2>&1 & pids+=($!)
  # A tray host as on a desktop: without one, every start opens the main window.
  DISPLAY=$d trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
  sleep 0.5
  DISPLAY=$d xdotool mousemove 20 900
  printf -v "DISPLAY_$name" '%s' "$d"
}

renderer_env() { # name renderer -> environment assignments
  # Corvane picks the software renderer itself where OpenGL is a rasteriser: it
  # runs as a user starts it, its probe included (checked in its log below).
  if [ "$1" = app ] && [ "$2" = software ] && [ -z "${FORCE_BACKEND:-}" ]; then return; fi
  if [ "$2" = software ]; then echo QT_QUICK_BACKEND=software; else echo QSG_RHI_BACKEND=opengl; fi
}

# launch NAME DISPLAY RENDERER program args...: starts the program under the probe
# with fresh config and runtime folders and the cache folder of earlier launches;
# waits for its first frame. Sets PID_<NAME> (the program), PROBE_<NAME>,
# WINDOW_<NAME>, FRAME_MS_<NAME> and FRAME_CPU_MS_<NAME> (the CPU time its threads
# had taken by then). PREFS (the preferences file's "values") is
# the program's seed; SEED ("name=value ...", bench/lib/seeded-preferences.sh)
# what it must read back as, checked before the start.
launch() {
  local name=$1 display=$2 r=$3 home out
  shift 3
  home=$(mktemp -d -p "$tmp")
  mkdir -p "$home/config/corvane" "$tmp/cache-$name-$r"
  mkdir -m 700 "$home/run"
  [ -z "${PREFS:-}" ] || printf '{"version":1,"values":%s}\n' "$PREFS" >"$home/config/corvane/preferences.json"
  if [ -n "${SEED:-}" ]; then
    # shellcheck disable=SC2086
    "$readback_bin" "$home/config" $SEED || bench_failed "the program would not take the seed of $name"
  fi
  out="$home/probe.out"
  # shellcheck disable=SC2046
  env DISPLAY="$display" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
    XDG_CACHE_HOME="$tmp/cache-$name-$r" QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic \
    $(renderer_env "$name" "$r") "$probe_bin" -- "$@" >"$out" 2>"$home/log" &
  local probe=$!
  pids+=($probe)
  for _ in $(seq 600); do grep -qs '^window ' "$out" && break; sleep 0.05; done
  grep -q '^window ' "$out" || { echo "$name drew no window; its log:" >&2; tail -20 "$home/log" >&2; exit 1; }
  printf -v "PROBE_$name" '%s' "$probe"
  printf -v "PID_$name" '%s' "$(awk '/^pid/ {print $2}' "$out")"
  # Corvane logs to the journal, so its choice is read off its threads: llvmpipe
  # starts its rasteriser threads only for an OpenGL context (Mesa's driver is
  # loaded either way, by Qt's GLX integration).
  local pid_var="PID_$name"
  if [ "$name" = app ] && [ "$r" = software ] && [ -z "${FORCE_BACKEND:-}" ] &&
    cat /proc/"${!pid_var}"/task/*/comm 2>/dev/null | grep -q '^llvmpipe'; then
    echo "warning: Corvane did not pick the software renderer by itself (OpenGL is not a rasteriser here?)" >&2
  fi
  printf -v "WINDOW_$name" '%s' "$(awk '/^window / {print $2}' "$out")"
  printf -v "FRAME_MS_$name" '%s' "$(awk '/^window / {print $6}' "$out")"
  printf -v "FRAME_CPU_MS_$name" '%s' "$(awk '/^window / {print $8}' "$out")"
  printf -v "OUT_$name" '%s' "$out"
  printf -v "HOME_$name" '%s' "$home"
}
stop() { # NAME: ends it; fails when the program set its preferences aside
  local probe_var="PROBE_$1" home_var="HOME_$1"
  kill "${!probe_var}" 2>/dev/null || true
  wait "${!probe_var}" 2>/dev/null || true
  seed_kept "${!home_var}/config"
}

frames() { # NAME: drawings of its window so far, from its probe
  local probe_var="PROBE_$1" out_var="OUT_$1" before
  before=$(grep -c '^frames' "${!out_var}" || true)
  kill -USR1 "${!probe_var}"
  for _ in $(seq 100); do [ "$(grep -c '^frames' "${!out_var}" || true)" -gt "$before" ] && break; sleep 0.02; done
  awk '/^frames/ {f = $2} END {print f + 0}' "${!out_var}"
}
# window_place DISPLAY WINDOW: "x y width height" on the screen of what a window
# shows (the island's window is wider than the island, which its shape shows),
# as numbers (an error text must not reach the shell).
window_place() {
  DISPLAY=$1 xwininfo -shape -id "$2" 2>/dev/null |
    awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2}
         /Window shape extents:/ {split($4, e, /[x+]/); w = e[1]; h = e[2]; dx = e[3]; dy = e[4]}
         END {print x + dx, y + dy, w + 0, h + 0}'
}
window_height() { local place; place=$(window_place "$1" "$2"); echo "${place##* }"; }
# pin_open DISPLAY WINDOW: hovers the island open, pins it with the pin button
# (beside the settings gear at the right end of the top bar) and moves the
# pointer away; fails unless it stays open.
pin_open() {
  local d=$1 w=$2 collapsed h X Y WIDTH HEIGHT
  collapsed=$(window_height "$d" "$w")
  for _ in 1 2 3; do
    DISPLAY=$d xdotool mousemove 756 8
    for _ in $(seq 200); do h=$(window_height "$d" "$w"); [ "${h:-0}" -gt $((collapsed + 100)) ] && break; sleep 0.05; done
    sleep 1.5 # the bloom brings the pin in
    read -r X Y WIDTH HEIGHT < <(window_place "$d" "$w")
    DISPLAY=$d xdotool mousemove $((X + WIDTH - 64)) $((Y + 22)) click 1
    sleep 0.3
    DISPLAY=$d xdotool mousemove 20 900
    sleep 1.5
    [ "$(window_height "$d" "$w")" -gt $((collapsed + 100)) ] && return 0
  done
  echo "the island did not stay pinned open" >&2
  return 1
}
# unpin DISPLAY WINDOW: the pin again; the island collapses once the pointer is away.
unpin() {
  local X Y WIDTH HEIGHT
  read -r X Y WIDTH HEIGHT < <(window_place "$1" "$2")
  DISPLAY=$1 xdotool mousemove $((X + WIDTH - 64)) $((Y + 22)) click 1
  sleep 0.3
  DISPLAY=$1 xdotool mousemove 20 900
}
# window_frames NAME WINDOW: drawings of one window of the program so far (its
# main window or a lyric window beside the island).
window_frames() {
  frames "$1" >/dev/null
  local out_var="OUT_$1"
  awk -v w="$(($2))" '$1 == "window_frames" && $2 == w {f = $3} END {print f + 0}' "${!out_var}"
}
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
source bench/lib/process-figures.sh
source bench/lib/seeded-preferences.sh
