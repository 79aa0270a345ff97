# Sourced by benchmark scripts that start the program with preferences of their
# own, after scripts/lib/xvfb-session.sh (which sets $build). A seed the program
# refuses would leave it on its defaults while the bench claims the seed, so
# both steps stop the bench with status 1 when the seed is not taken.
#
# seed_preferences CONFIG VALUES name=value...
#   writes CONFIG/corvane/preferences.json with VALUES as its "values", in the
#   form the program stores them (e.g. {"tulnar.hoverDelay":{"double":0.08}}),
#   then reads it through the program's settings store (bench_settings_readback):
#   each named setting must come from the file with the value given.
# seed_kept CONFIG
#   after the program has run on CONFIG: it must not have set the file aside as
#   unreadable (preferences.json.unreadable-*).
seed_preferences() {
  local config=$1 values=$2
  shift 2
  local readback="${SETTINGS_READBACK:-$build/bench/bench_settings_readback}"
  [ -x "$readback" ] || { echo "build bench_settings_readback first" >&2; exit 1; }
  mkdir -p "$config/corvane"
  printf '{"version":1,"values":%s}\n' "$values" >"$config/corvane/preferences.json"
  "$readback" "$config" "$@" || { echo "the bench's seed is refused: it would measure the defaults" >&2; exit 1; }
}

seed_kept() {
  local aside
  aside=$(find "$1/corvane" -maxdepth 1 -name 'preferences.json.unreadable-*' 2>/dev/null | head -n1)
  [ -z "$aside" ] || { echo "the program set the seeded preferences aside ($aside): the run measured the defaults" >&2; exit 1; }
}

# A bench that cannot reach what it names stops too, saying what it missed:
# bench_failed MESSAGE
bench_failed() {
  echo "bench failed: $*; nothing it printed measures what it names" >&2
  exit 1
}
# island_window [PID]: the program's window at the top edge of the screen (the
# island; the main window is never there), of PID when given.
island_window() {
  local w
  for w in $(xdotool search --onlyvisible ${1:+--pid "$1"} --name '^Corvane$' 2>/dev/null); do
    [ "$(xwininfo -id "$w" | awk '/Absolute upper-left Y/ {print $4}')" = 0 ] && { echo "$w"; return; }
  done
}
# beside_island PID: the program's shown windows other than the island and the
# tray icon (which is override-redirect), one a line: the main window when it shows.
beside_island() {
  local island w; island=$(island_window "$1")
  for w in $(xdotool search --onlyvisible --pid "$1" --name '^Corvane$' 2>/dev/null); do
    [ "$w" != "$island" ] && xwininfo -id "$w" | grep -q 'Override Redirect State: no' && echo "$w"
  done
  return 0
}
# shown_offset WINDOW: "DX DY", where what a window shows (its shape) starts in it.
shown_offset() {
  xwininfo -shape -id "$1" 2>/dev/null |
    awk '/Window shape extents:/ {split($4, e, /[x+]/); dx = e[3]; dy = e[4]} END {print dx + 0, dy + 0}'
}
# window_size WINDOW: "WIDTHxHEIGHT" of what it shows (the island's window is
# wider than the island, which its shape shows), or "none" once it is gone.
window_size() {
  xwininfo -shape -id "$1" 2>/dev/null |
    awk '/Width:/ {w = $2} /Height:/ {h = $2} /Window shape extents:/ {split($4, e, /[x+]/); w = e[1]; h = e[2]}
         END {print (w ? w "x" h : "none")}'
}
