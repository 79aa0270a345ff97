# Sourced after xvfb-session.sh by scripts that photograph the main window.
# find_main_window waits for the 1100-wide "Corvane" window, moves it to (40, 40)
# and sets `main`, `x`, `y` (its client's upper-left corner) and `rx`, `ry` (the
# client's offset inside the window manager's frame). shoot_main_window NAME
# writes the framed window to $out/NAME.

find_main_window() {
  main=""
  for _ in $(seq 100); do
    for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
      [ "$(xwininfo -id "$w" | awk '/Width:/ {print $2}')" = 1100 ] && main=$w
    done
    [ -n "$main" ] && break
    sleep 0.1
  done
  [ -n "$main" ] || { echo "the main window did not map" >&2; exit 1; }
  xdotool windowmove "$main" 40 40
  sleep 1.5
  x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
  read -r rx ry < <(xwininfo -id "$main" -frame | awk '/Relative upper-left X/ {x=$4} /Relative upper-left Y/ {y=$4} END {print x, y}')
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
