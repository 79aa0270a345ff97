#!/usr/bin/env bash
# What the animated views cost the whole process tree, and what they redraw, on
# a private Xvfb display (1512 x 982) with openbox, on the renderer Corvane picks
# by itself (the software scene graph where OpenGL is a software rasteriser):
#   weather-rain, weather-snow, weather-sun, weather-wind: the island expanded
#     (click mode, so it stays open) over the calendar-and-weather card with a
#     stored snapshot of that mood;
#   visualizer: the tests' MPRIS player playing, the music module alone, the
#     island expanded over the music card and the full-size visualizer;
#   musicbar: the same, collapsed: the pill's music bar with its wave strip;
#   lyric: the same, collapsed, with the desktop lyric panel up (timed lyrics);
#   all-cards: every module's card, the island expanded over the strip, nothing
#     playing: only the system monitor card changes (its figures every third
#     second), and the damage is read against that card's rectangle: nothing
#     outside it may be drawn again (outside_px 0);
#   visualizer-mpv: the visualizer case with mpv playing a generated tone
#     (--ao=null) through mpv-mpris, as a user's player does: a file of ten
#     minutes (a tone from mpv's lavfi source has no length, which mpv then
#     reports anew every second, so the island would handle a new record each
#     second and restart its helper every 100); in both visualizer
#     cases the damage is read against the music card's inside (the card less
#     its rounded corners), which the moving backdrop must not draw again
#     (inside_px 0); they measure once the open island has settled (its card's
#     inside no longer drawn at every frame), and where it does not within a
#     minute measure it as it is and fail.
# Each case prints, over DURATION seconds after it settled: CPU of the tree as
# per cent of one core, wake-ups of all its threads per second, and from X
# DAMAGE (bench_app_window_damage, watching from outside) the frames the
# measured window drew per second, the pixels each frame covered and the
# rectangle around all of them.
# Usage: bench/animated-cards-bench.sh case [duration-seconds]
# PERF_DATA=file records where the process's time goes (perf) instead; SHOT=file.png
# keeps a screenshot of the screen as it was measured.
# CORVANE_CPUS (a taskset list) pins the program, e.g. 1 for one core, 1,2 for two.
# CORVANE_BUILD_DIR picks the build to measure (default build/default); the
# damage probe comes from DAMAGE_PROBE or this tree's build. To compare two
# builds, run two of these at once on two displays (XVFB_DISPLAY) and read the
# load average beside them.
# The bench stops with status 1 when the program would not take the seeded
# settings or forecast, when the island did not open for an expanded case, and
# when a music case's pill shows no music bar (the program does not see the player).
set -euo pipefail
cd "$(dirname "$0")/.."
probe="${DAMAGE_PROBE:-$PWD/build/default/bench/bench_app_window_damage}"
case_name="${1:?case: weather-rain, weather-snow, weather-sun, weather-wind, visualizer, visualizer-mpv, musicbar, lyric or all-cards}"
duration="${2:-20}"
source scripts/lib/xvfb-session.sh
source scripts/lib/music-session.sh
source bench/lib/process-figures.sh
source scripts/lib/weather-snapshot.sh # snapshot: a stored forecast of one mood
source bench/lib/seeded-preferences.sh
[ -x "$probe" ] || { echo "build bench_app_window_damage first" >&2; exit 1; }
hz=$(getconf CLK_TCK)

start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5
xdotool mousemove 20 900

lyric_lines() { # 60 timed lines, one every 8 s
  local lyrics='[00:00.00]晚风吹过城市的街角' i
  for i in $(seq 1 60); do
    lyrics+="\\n[$(printf '%02d:%02d' $(((i * 8) / 60)) $(((i * 8) % 60))).00]第 $i 句：把心事写进一首歌里"
  done
  printf '%s' "$lyrics"
}
close_main_window() { # without a tray host the first start opens it: closed, as a user would
  local w
  for w in $(xdotool search --name '^Corvane$' 2>/dev/null); do
    is_main_window "$w" && wmctrl -ic "$w"
  done
  sleep 1
}

base='"tulnar.guideMode":{"string":"off"},"tulnar.expandMode":{"string":"click"}'
music='"tulnar.enabledModules":{"array":[{"string":"musicStream"}]}'
# What the seed must read back as (bench/lib/seeded-preferences.sh).
checks=(guideMode=off expandMode=click)
case "$case_name" in
  visualizer* | musicbar | lyric) checks+=(enabledModules=musicStream) ;;
esac
case "$case_name" in
  weather-rain) prefs="{$base,\"tulnar.weather.snapshot\":{\"data\":\"$(snapshot 小雨 cloud.rain.fill 14 9)\"}}"; checks+=(weather=小雨) ;;
  weather-snow) prefs="{$base,\"tulnar.weather.snapshot\":{\"data\":\"$(snapshot 小雪 cloud.snow.fill -3 6)\"}}"; checks+=(weather=小雪) ;;
  weather-sun) prefs="{$base,\"tulnar.weather.snapshot\":{\"data\":\"$(snapshot 晴 sun.max.fill 27 8)\"}}"; checks+=(weather=晴) ;;
  weather-wind) prefs="{$base,\"tulnar.weather.snapshot\":{\"data\":\"$(snapshot 多云 cloud.fill 18 12)\"}}"; checks+=(weather=多云) ;;
  visualizer | musicbar) prefs="{$base,$music}"; start_player ;;
  visualizer-mpv) prefs="{$base,$music}"
    # Without mpv and its MPRIS plugin nothing plays, and the span would read an
    # idle island as the music card's cost.
    command -v mpv >/dev/null && [ -f /usr/lib/mpv-mpris/mpris.so ] ||
      { echo "visualizer-mpv needs mpv and mpv-mpris (apt-get install mpv mpv-mpris)" >&2; exit 1; }
    python3 - "$tmp/tone.wav" <<'PY'
import array, math, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000)
    second = array.array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / 8000)) for i in range(8000))).tobytes()
    w.writeframes(second * 600)
PY
    mpv --no-config --no-video --ao=null --script=/usr/lib/mpv-mpris/mpris.so --title=tone "$tmp/tone.wav" \
      >/dev/null 2>&1 & pids+=($!) ;;
  all-cards) modules=""
    for m in musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro photos \
      fileStaging aiChat; do modules+="${modules:+,}{\"string\":\"$m\"}"; done
    prefs="{$base,\"tulnar.enabledModules\":{\"array\":[$modules]}}"
    checks+=(enabledModules="$(echo "$modules" | sed 's/{"string":"\([A-Za-z]*\)"}/\1/g')") ;;
  lyric) prefs="{$base,$music,\"tulnar.lyricsDanmaku\":{\"bool\":true}}"; checks+=(lyricsDanmaku=true)
    start_player 夜空里的光 星野乐队 城市漫游 480000000
    printf 'meta 夜空里的光\t星野乐队\t城市漫游\t480000000\tfile://%s\t%s\n' "$tmp/cover.jpg" "$(lyric_lines)" >&6
    printf 'position 20000000\nstatus Playing\n' >&6 ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

seed_preferences "$tmp/config" "$prefs" "${checks[@]}"
start_corvane "$prefs"
corvane=${pids[-1]}
sleep 6 # start-up, the first polls and the artwork settle (longer on a loaded machine)
close_main_window
# The closed main window gives its memory back 10 s later: not in the span measured.
sleep 8
island=$(island_window)
[ -n "$island" ] || { echo "no island window" >&2; exit 1; }
watched=$island
# The music bar widens the pill to 420 at least: the program sees the player.
case "$case_name" in
  visualizer* | musicbar | lyric)
    size=$(window_size "$island")
    [ "${size%x*}" -ge 420 ] || bench_failed "$case_name: the pill shows no music bar (it is $size): nothing plays for it" ;;
esac
case "$case_name" in
  weather-* | visualizer | visualizer-mpv | all-cards)
    xdotool mousemove $((screen_w / 2)) 12 click 1
    sleep 4 # the morph and the cards' bloom
    xdotool mousemove 20 900
    size=$(window_size "$island")
    [ "$size" != none ] && [ "${size#*x}" -gt 100 ] || bench_failed "$case_name: the island did not open (it is $size)" ;;
  lyric)
    for _ in $(seq 100); do
      watched=$(xdotool search --name '^Corvane 桌面歌词$' 2>/dev/null | head -n1)
      [ -n "$watched" ] && break
      sleep 0.1
    done
    [ -n "$watched" ] || { echo "no lyric window" >&2; exit 1; } ;;
esac
sleep 3
# The rectangle the damage is read against, in window coordinates: the cards
# stand in a row from 20 px in, 46 px down (under the top bar), 16 px apart,
# from where the island starts in its window (as wide as the widest island).
read -r dx dy < <(shown_offset "$watched")
region=()
case "$case_name" in
  # after the idle music card (300) and the calendar card (400), 210 wide, the
  # strip's height
  all-cards) region=($((dx + 752)),$((dy + 46)),210x194) ;;
  # the music card (320 wide, the strip's height) less its 18 px rounded corners
  visualizer | visualizer-mpv) region=($((dx + 38)),$((dy + 64)),284x158) ;;
esac
# The open island has settled once the moving backdrop no longer draws the
# music card's inside again: on a busy machine its opening (the cards made
# between frames, the fades) can outlast any fixed wait, and every frame of it
# draws the whole island. Waited for, up to a minute, in one-second looks; an
# island that never settles is measured as it is, and the bench then fails.
unsettled=""
case "$case_name" in
  visualizer | visualizer-mpv)
    for _ in $(seq 60); do
      inside=$("$probe" "$watched" 1 "${region[@]}" | awk '{for (i = 1; i < NF; i++) if ($i == "inside_px") print int($(i + 1))}')
      [ "${inside:-0}" -le 100 ] && break
    done
    [ "${inside:-0}" -le 100 ] || unsettled=$inside ;;
esac

# SHOT=file.png: the screen as measured, to look at.
[ -z "${SHOT:-}" ] || import -window root "$SHOT"
if [ -n "${PERF_DATA:-}" ]; then # where the time goes instead of the figures
  perf record ${PERF_ARGS:--g} -F 999 -p "$corvane" -o "$PERF_DATA" -- sleep "$duration" >/dev/null 2>&1
  exit 0
fi
"$probe" "$watched" "$duration" "${region[@]}" >"$tmp/damage" &
damage=$!
t0=$(tree_ticks "$corvane")
switches=$(idle_switches "$corvane" "$duration")
t1=$(tree_ticks "$corvane")
wait "$damage"
kill -0 "$corvane" 2>/dev/null || bench_failed "$case_name: the program ended during the span"
head -n -1 "$tmp/damage"
awk -v l="$case_name" -v t="$((t1 - t0))" -v hz="$hz" -v d="$duration" -v s="$switches" \
  -v load="$(cut -d' ' -f1 /proc/loadavg)" -v damage="$(tail -n1 "$tmp/damage")" 'BEGIN {
  printf "%-14s %6.2f %% of one core, %6.1f wake-ups/s, %s (load %s)\n", l, 100 * t / hz / d, s / d, damage, load
}'
seed_kept "$tmp/config"
[ -z "$unsettled" ] ||
  bench_failed "$case_name: the open island never settled: the card's inside was drawn again at every frame for a minute before the span ($unsettled px a frame)"
