#!/usr/bin/env bash
# The lyric windows of the real program on Xvfb + openbox, with the test MPRIS
# player playing a track with its own timed lyrics on a private session bus:
#   - the KTV panel at its size and side (xwininfo);
#   - locked: a click on it lands on the window beneath (xev);
#   - unlocked: a drag moves it, and the dropped place survives a restart;
#   - cinema mode covers the whole screen and a real Escape key ends it;
#   - the music page.
# Each check prints "ok" or "FAIL"; the script exits non-zero when one failed.
# Screenshots: docs/screenshots/lyrics-ktv.png, lyrics-ktv-unlocked.png,
# lyrics-cinema.png and main-window-music.png (or the folder given).
# Usage: scripts/screenshot-lyric-windows.sh [output-dir]   (XVFB_DISPLAY=N picks the display)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
player_bin=build/default/tests/fake-mpris-player
[ -x "$player_bin" ] || { echo "build the tests first (fake-mpris-player)" >&2; exit 1; }

failures=0
check() { # description, then a command
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

# A session bus of our own, shared by the player and the program.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$tmp/bus" 4>"$tmp/buspid"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus")
pids+=("$(head -n1 "$tmp/buspid")")

start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 1400 900

# The player: a track with artwork and lyrics, playing from 0:20.
convert -size 300x300 plasma:'#ff7a59'-'#3a1c71' -seed 7 "$tmp/art.png"
mkfifo "$tmp/player.in"
"$player_bin" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
exec 7>"$tmp/player.in"
lyrics='[00:00.00]晚风吹过城市的街角'
for i in $(seq 1 60); do
  lyrics+="\\n[$(printf '%02d:%02d' $(((i * 8) / 60)) $(((i * 8) % 60))).00]"
  case $((i % 4)) in
    0) lyrics+="霓虹灯下我们慢慢走" ;; 1) lyrics+="把心事写进一首歌里" ;;
    2) lyrics+="你说星星会替我们记得" ;; 3) lyrics+="每一句都唱给明天听" ;;
  esac
done
printf 'meta 夜空里的光\t星野乐队\t城市漫游\t240000000\tfile://%s\t%s\n' "$tmp/art.png" "$lyrics" >&7
printf 'position 20000000\nstatus Playing\n' >&7

base_prefs='"tulnar.lyricsDanmaku":{"bool":true},"tulnar.guideMode":{"string":"off"},
 "tulnar.enabledModules":{"array":[{"string":"musicStream"}]}'
ktv_window() { xdotool search --name '^Corvane 桌面歌词$' 2>/dev/null | head -n1; }
cinema_window() { xdotool search --name '^Corvane 影院歌词$' 2>/dev/null | head -n1; }
geometry_of() { # id -> "x y w h"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
wait_for() { # command... : up to 15 s
  for _ in $(seq 150); do "$@" && return 0; sleep 0.1; done
  return 1
}
has_ktv() { [ -n "$(ktv_window)" ] && viewable "$(ktv_window)"; }
restart_corvane() { # stops the running program (SIGTERM flushes the preferences) and starts it on them
  kill "$corvane"; wait "$corvane" 2>/dev/null || true
  "$binary" >>"$tmp/corvane.log" 2>&1 & pids+=($!); corvane=$!
}

# 1. Locked KTV panel: 560 x 200 (0.46 x 1512 capped), 28 from the left edge
#    (the AI pane is on the right), its centre a tenth of the screen above the middle.
start_corvane "{$base_prefs}"
corvane=${pids[-1]}
check "KTV panel appears while the track plays" wait_for has_ktv
ktv=$(ktv_window)
read -r kx ky kw kh < <(geometry_of "$ktv")
check "KTV panel is 560 x 200 at x 28, y 293 (got $kw x $kh at $kx, $ky)" \
  test "$kw $kh $kx $ky" = "560 200 28 293"
on_top_everywhere() { # above others, out of the task bar, on every desktop (a state or desktop 0xFFFFFFFF)
  local state; state=$(xprop -id "$1" _NET_WM_STATE _NET_WM_DESKTOP)
  grep -q _NET_WM_STATE_ABOVE <<<"$state" && grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" &&
    grep -qE '_NET_WM_STATE_STICKY|_NET_WM_DESKTOP\(CARDINAL\) = 4294967295' <<<"$state"
}
check "KTV panel is above others, on every desktop and out of the task bar" wait_for on_top_everywhere "$ktv"
sleep 1
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "$((kw + 56))x$((kh + 56))+$((kx - 28))+$((ky - 28))" +repage "$out/lyrics-ktv.png"

# Locked: a click on the panel reaches the window beneath it.
xev -geometry 700x400+0+200 -name beneath >"$tmp/xev.out" 2>&1 & pids+=($!)
sleep 1
check "KTV panel stays above the new window" sh -c "xdotool search --name '^beneath$' >/dev/null"
xdotool mousemove $((kx + kw / 2)) $((ky + kh / 2)) click 1
sleep 0.5
check "a click on the locked panel lands on the window beneath" grep -q ButtonPress "$tmp/xev.out"
kill "${pids[-1]}"; unset 'pids[-1]'
xdotool mousemove 1400 900

# 2. Unlocked: a drag moves the panel; the place survives a restart.
kill "$corvane"; wait "$corvane" 2>/dev/null || true
start_corvane "{$base_prefs,\"tulnar.lyricsPanePositionLocked\":{\"bool\":false}}"
corvane=${pids[-1]}
check "unlocked KTV panel appears" wait_for has_ktv
ktv=$(ktv_window)
read -r kx ky kw kh < <(geometry_of "$ktv")
sleep 1
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop "$((kw + 56))x$((kh + 56))+$((kx - 28))+$((ky - 28))" +repage "$out/lyrics-ktv-unlocked.png"
xdotool mousemove $((kx + 100)) $((ky + 100)) mousedown 1
for step in $(seq 1 20); do xdotool mousemove $((kx + 100 + step * 15)) $((ky + 100 + step * 10)); sleep 0.03; done
xdotool mouseup 1
sleep 0.5
read -r mx my _ _ < <(geometry_of "$ktv")
check "the drag moved the panel by (300, 200) (now at $mx, $my)" test "$mx $my" = "$((kx + 300)) $((ky + 200))"
restart_corvane
sleep 1
check "the panel is back after a restart" wait_for has_ktv
read -r rx ry _ _ < <(geometry_of "$(ktv_window)")
check "at the dropped place ($rx, $ry)" test "$rx $ry" = "$mx $my"
check "stored as the bottom-left corner, y up" \
  grep -q "\"tulnar.lyricsPaneOriginY\": *{ *\"double\": *$((982 - my - kh))" "$tmp/config/corvane/preferences.json"

# 3. Cinema mode over the whole screen; Escape ends it and brings the KTV panel back.
kill "$corvane"; wait "$corvane" 2>/dev/null || true
start_corvane "{$base_prefs,\"tulnar.lyricsCinemaMode\":{\"bool\":true}}"
corvane=${pids[-1]}
has_cinema() { [ -n "$(cinema_window)" ] && viewable "$(cinema_window)"; }
check "cinema panel appears" wait_for has_cinema
read -r cx cy cw ch < <(geometry_of "$(cinema_window)")
check "cinema panel covers the screen (got $cw x $ch at $cx, $cy)" test "$cw $ch $cx $cy" = "1512 982 0 0"
sleep 1.5
import -window root "$out/lyrics-cinema.png"
xdotool key Escape
cinema_gone() { ! viewable "$(cinema_window)"; }
check "Escape ends the cinema mode" wait_for cinema_gone
check "the KTV panel comes back" wait_for has_ktv
check "the cinema mode is stored off" \
  wait_for grep -q '"tulnar.lyricsCinemaMode": *{ *"bool": *false' "$tmp/config/corvane/preferences.json"

# 4. The music page, with the desktop lyrics off so that no panel covers it.
kill "$corvane"; wait "$corvane" 2>/dev/null || true
start_corvane '{"tulnar.guideMode":{"string":"off"},"tulnar.enabledModules":{"array":[{"string":"musicStream"}]}}'
corvane=${pids[-1]}
sleep 1
open_main_window
click_sidebar_entry 2
shoot_main_window main-window-music.png
for _ in $(seq 8); do xdotool click 5; done
sleep 1.5
shoot_main_window main-window-music-styles.png

if grep -v -e '^$' "$tmp/corvane.log" | grep -q .; then
  echo "corvane wrote to stderr:" >&2
  cat "$tmp/corvane.log" >&2
fi
echo "screenshots in $out"
[ "$failures" = 0 ]
