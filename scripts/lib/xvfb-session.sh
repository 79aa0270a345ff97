# Sourced by scripts that run Corvane on a private X display.
# Sets up `tmp` (a scratch folder) and `pids` (processes ended in reverse order on
# exit), then start_xvfb [extra Xvfb arguments] starts a 1512x982 display and
# exports DISPLAY.

tmp=$(mktemp -d)
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb() {
  # A fixed display when asked (CORVANE_XVFB_DISPLAY=:75), else the server picks one.
  if [ -n "${CORVANE_XVFB_DISPLAY:-}" ]; then
    Xvfb "$CORVANE_XVFB_DISPLAY" -screen 0 1512x982x24 -nolisten tcp "$@" >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY="$CORVANE_XVFB_DISPLAY"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    return
  fi
  exec 5>"$tmp/displayfd"
  Xvfb -displayfd 5 -screen 0 1512x982x24 -nolisten tcp "$@" >/dev/null 2>&1 &
  pids+=($!)
  exec 5>&-
  for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$tmp/displayfd")"
}

# A desktop to look at, so the island's shape shows against something: a plain
# background, openbox, and xcompmgr for the island's transparency.
start_desktop() {
  xsetroot -solid '#3b6e8f' 2>/dev/null || true
  openbox >/dev/null 2>&1 & pids+=($!)
  xcompmgr >/dev/null 2>&1 & pids+=($!)
  sleep 0.5
}
