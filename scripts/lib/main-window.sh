# The main window on a test display, for scripts that photograph or measure it.
# find_main_window waits for the 1100-wide "Corvane" window, moves it to (40, 40)
# and sets `main`, `x`, `y` (its client's upper-left corner) and `rx`, `ry` (the
# client's offset inside the window manager's frame). shoot_main_window NAME
# writes the framed window to $out/NAME.

# Whether window $1 is the main window: 1100 wide, and not the island's window
# (a utility window, as wide as the island at its widest).
is_main_window() {
  [ "$(xwininfo -id "$1" 2>/dev/null | awk '/Width:/ {print $2}')" = 1100 ] &&
    ! xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_UTILITY
}

# Waits for the 1100-wide "Corvane" window and sets `main` to it.
await_main_window() {
  main=""
  for _ in $(seq 100); do
    for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
      is_main_window "$w" && main=$w
    done
    [ -n "$main" ] && return 0
    sleep 0.1
  done
  echo "the main window did not map" >&2
  return 1
}

# Reads where the main window is: `x`, `y` (its client area's top-left on the
# screen) and `rx`, `ry` (the client's offset inside the window manager's frame).
read_main_window_place() {
  x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
  read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
}

# Moves the main window to (40, 40) and reads its place again.
place_main_window() {
  xdotool windowmove "$main" 40 40
  sleep 1.5
  read_main_window_place
}

find_main_window() {
  await_main_window || exit 1
  place_main_window
}

shoot_main_window() {
  import -window root "$tmp/root.png"
  convert "$tmp/root.png" -crop "$((1100 + 2 * rx))x$((760 + ry + rx))+$((x - rx))+$((y - ry))" +repage "$out/$1"
}

# A click on sidebar entry N (1 = home), 50 px apart from 140 down; the pointer
# then rests in the page, away from any tooltip.
click_sidebar_entry() {
  xdotool mousemove $((x + 39)) $((y + 140 + ($1 - 1) * 50 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
  sleep 2
}
