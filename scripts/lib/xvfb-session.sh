# Sourced by scripts that run Corvane on a private X display.
# Sets up `tmp` (a scratch folder) and `pids` (processes ended in reverse order on
# exit), then start_xvfb [extra Xvfb arguments] starts a 1512x982 display (XVFB_SCREEN,
# e.g. 1280x720, for another size) and exports DISPLAY: display number XVFB_DISPLAY
# when that is set, else a free one.
# `build` is the build folder (CORVANE_BUILD_DIR, default build/default) and
# `binary` the built program in it; the scripts stop with a hint when it is missing.
# start_desktop and start_corvane then bring up a desktop and the program on it.
# The sourcing script runs again on a private session bus (private-bus.sh).

source scripts/lib/private-bus.sh
source scripts/lib/main-window.sh
build="${CORVANE_BUILD_DIR:-build/default}"
binary="$build/src/corvane"
[ -x "$binary" ] || { echo "build corvane first (cmake --build --preset default), or set CORVANE_BUILD_DIR" >&2; exit 1; }

screen_size="${XVFB_SCREEN:-1512x982}"
screen_w="${screen_size%x*}"
screen_h="${screen_size#*x}"
tmp=$(mktemp -d)
# Its own runtime folder: the program started here is a single instance of its
# own, not a second start handed to one already running elsewhere.
mkdir -m 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb() {
  if [ -n "${XVFB_DISPLAY:-}" ]; then
    Xvfb ":$XVFB_DISPLAY" -screen 0 "${screen_size}x24" -nolisten tcp "$@" >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=":$XVFB_DISPLAY"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return; sleep 0.05; done
    echo "Xvfb did not start on $DISPLAY" >&2
    return 1
  fi
  exec 5>"$tmp/displayfd"
  Xvfb -displayfd 5 -screen 0 "${screen_size}x24" -nolisten tcp "$@" >/dev/null 2>&1 &
  pids+=($!)
  exec 5>&-
  for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$tmp/displayfd")"
}

# openbox and xcompmgr over a wallpaper that fades from light on the left to dark
# on the right, so the island's edges and text show against varying colour.
start_desktop() {
  convert -size "${screen_h}x${screen_w}" gradient:'#f2e9d8'-'#1d3557' -rotate 90 -depth 8 "bgra:$tmp/wallpaper.bgra"
  python3 scripts/lib/set-root-image.py "$tmp/wallpaper.bgra" "$screen_w" "$screen_h"
  openbox >/dev/null 2>&1 & pids+=($!)
  xcompmgr >/dev/null 2>&1 & pids+=($!)
  sleep 0.5
}

# Starts the program with the given preference values (the JSON object of the
# preferences file's "values"; first launch otherwise) and waits for its window.
start_corvane() {
  mkdir -p "$tmp/config/corvane"
  printf '{"version":1,"values":%s}\n' "$1" >"$tmp/config/corvane/preferences.json"
  export XDG_CONFIG_HOME="$tmp/config"
  # CORVANE_CPUS (a taskset list, e.g. 1 or 1,2) keeps the program on those processors.
  ${CORVANE_CPUS:+taskset -c "$CORVANE_CPUS"} "$binary" >"$tmp/corvane.log" 2>&1 & pids+=($!)
  for _ in $(seq 100); do xdotool search --name '^Corvane$' >/dev/null 2>&1 && break; sleep 0.1; done
}

# Shows the main window of the program start_corvane started, as a user would: a
# second start hands over to the first. Sets `main` and its place, as above.
show_main_window() {
  "$binary" >>"$tmp/corvane.log" 2>&1
  await_main_window || return 1
  read_main_window_place
}

# As show_main_window, then places the window at (40, 40).
open_main_window() {
  show_main_window || exit 1
  place_main_window
}

# Takes region $2 of the screen into "$out/$1.png" once two captures 0.3 s apart
# agree, so no animation is caught half-way (however busy the machine).
shot() {
  import -window root -crop "$2" +repage "$out/$1.png"
  for _ in $(seq 20); do
    sleep 0.3
    import -window root -crop "$2" +repage "$tmp/again.png"
    [ "$(compare -metric AE "$out/$1.png" "$tmp/again.png" null: 2>&1)" = 0 ] && return
    mv "$tmp/again.png" "$out/$1.png"
  done
  echo "$1: the screen did not settle" >&2
}

# Passes on what the program wrote to standard error (its first 20 lines), if anything.
report_stderr() {
  if grep -q . "$tmp/corvane.log"; then
    echo "corvane wrote to stderr:" >&2
    head -20 "$tmp/corvane.log" >&2
  fi
}
