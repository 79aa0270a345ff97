#!/usr/bin/env bash
# Whole-process measurements of the lyric windows and the music page under a
# private Xvfb display with openbox, the test MPRIS player playing a track with
# its own timed lyrics:
#   1. memory (RSS, and the GPU-side share that llvmpipe keeps in RSS) with the
#      KTV panel up and with the cinema panel up, on a 3840 x 2160 screen;
#   2. CPU with the home page shown (the baseline), then CPU and memory with
#      the music page shown (six style previews), each over DURATION seconds
#      (default 20).
# Usage: bench/lyrics-bench.sh [duration-seconds]
# The bench stops with status 1 when the program would not take the seeded
# settings or a lyric panel does not show.
set -euo pipefail
cd "$(dirname "$0")/.."
duration="${1:-20}"
source scripts/lib/xvfb-session.sh
source bench/lib/seeded-preferences.sh
player_bin="$build/tests/fake-mpris-player"
[ -x "$player_bin" ] || { echo "build the tests first (fake-mpris-player)" >&2; exit 1; }
hz=$(getconf CLK_TCK)

# The later -screen wins over the helper's default size.
start_xvfb -screen 0 3840x2160x24
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 3800 2100
export QT_QPA_PLATFORM=xcb CORVANE_REDUCE_MOTION=0

mkfifo "$tmp/player.in"
"$player_bin" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
exec 7>"$tmp/player.in"
convert -size 600x600 plasma:'#ff7a59'-'#3a1c71' -seed 7 "$tmp/art.png"
lyrics='[00:00.00]第一句'
for i in $(seq 1 80); do lyrics+="\\n[$(printf '%02d:%02d' $(((i * 3) / 60)) $(((i * 3) % 60))).00]第 $i 句歌词"; done
printf 'meta 夜空里的光\t星野乐队\t城市漫游\t300000000\tfile://%s\t%s\n' "$tmp/art.png" "$lyrics" >&7
printf 'position 1000000\nstatus Playing\n' >&7

prefs='"tulnar.lyricsDanmaku":{"bool":true},"tulnar.guideMode":{"string":"off"},
 "tulnar.enabledModules":{"array":[{"string":"musicStream"}]}'
rss_mb() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
window_up() { xdotool search --name "$1" >/dev/null 2>&1; }
wait_window() { for _ in $(seq 150); do window_up "$1" && return 0; sleep 0.1; done; echo "no window $1" >&2; return 1; }

for mode in ktv cinema; do
  extra=""
  [ "$mode" = cinema ] && extra=',"tulnar.lyricsCinemaMode":{"bool":true}'
  seed_preferences "$tmp/config" "{$prefs$extra}" lyricsDanmaku=true guideMode=off enabledModules=musicStream \
    ${extra:+lyricsCinemaMode=true}
  start_corvane "{$prefs$extra}"
  corvane=${pids[-1]}
  if [ "$mode" = cinema ]; then wait_window '^Corvane 影院歌词$'; else wait_window '^Corvane 桌面歌词$'; fi
  sleep 5
  printf '%-44s %8s MB RSS\n' "3840x2160, $mode panel up:" "$(rss_mb "$corvane")"
  kill "$corvane"; wait "$corvane" 2>/dev/null || true
  seed_kept "$tmp/config"
done

# The music page, lyric windows off so only the page draws.
start_corvane '{"tulnar.guideMode":{"string":"off"}}'
corvane=${pids[-1]}
sleep 2
show_main_window
xdotool windowmove "$main" 40 80
sleep 1
x=$(xwininfo -id "$main" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$main" | awk '/Absolute upper-left Y/ {print $4}')
ticks() { awk '{print $14 + $15}' "/proc/$corvane/stat"; }
cpu() { # label: CPU of the program over the duration
  local t0 t1
  t0=$(ticks); sleep "$duration"; t1=$(ticks)
  awk -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v what="$1" 'BEGIN {
    printf "%-44s %6.2f %% of one core over %d s\n", what, 100 * t / hz / d, d }'
}
# The home page first, as the baseline of the window's own drawing.
xdotool mousemove $((x + 39)) $((y + 140 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
sleep 3
cpu "home page (baseline):"
xdotool mousemove $((x + 39)) $((y + 140 + 50 + 22)) click 1 mousemove $((x + 600)) $((y + 400))
for _ in $(seq 8); do xdotool click 5; done
sleep 3
cpu "music page with its six style previews:"
printf '%-44s %8s MB RSS\n' "music page shown:" "$(rss_mb "$corvane")"
