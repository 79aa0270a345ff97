#!/usr/bin/env bash
# What the user looks at, measured side by side with a reference (a bare Qt
# Quick window with one Rectangle at the measured window's size, on a display
# of its own, over the same seconds): for each view below, VIEW_SECONDS (default 10)
# after SETTLE seconds (default 2) once it shows, the drawings of its window
# (X DAMAGE, counted from outside), the wake-ups per second (context switches
# of every thread of the tree), the CPU in % of one core (every thread's time on
# a processor from schedstat, to the nanosecond) and the RSS of the
# tree; every figure the median of SETS sets (default 3), each a fresh start.
#
#   views                       budget
#   page-<page> (the nine pages home music todo launcher shortcuts pomodoro
#     notifications settings about; the main window, one start for all nine)
#                               0 redraws, <= 0.5 % CPU, <= 20 wake-ups/s; the
#     home page's label samples show live figures that change every third
#     second: its redraws are reported, not held to 0
#   island-default (pinned open, the default cards)           the same
#   card-<module> (pinned open, that card alone; every card but the
#     calendar-and-weather one, which is the default)         the same; the
#     system monitor's figures change every third second and its rings sweep
#     to each new value over 0.45 s: it is reported
#   weather (the calendar-and-weather card over a stored rain snapshot)
#                               <= 2.5 % CPU
#   all-cards (pinned open, all twelve)                        reported
#   music-expanded (the tests' MPRIS player playing, the music card and its
#     visualizer, pinned open)  <= 4 % CPU; its reference draws 20 frames a
#     second around a card of the music card's size and place (no painting)
#   music-collapsed (playing, the music bar)                   <= 2 % CPU
#   lyric (playing with timed lyrics, the desktop lyric window shown; its
#     window's drawings)        <= 3 % CPU
#
# Usage: bench/views-bench.sh [build-folder]   (bench/compare.sh runs it too)
# Environment: VIEWS (names or groups: pages island cards weather all-cards
# music lyric; default all), SETS, VIEW_SECONDS, SETTLE, RENDERER (software or
# opengl, as compare.sh), VIEWS_DISPLAYS="64 65" (two free display numbers;
# default any free ones). Motion is as the desktop sets it (on under Xvfb).
# The bench stops with status 1 when the program would not take a view's seed
# or set its preferences aside, when the island would not stay pinned open,
# when a music view's pill shows no music bar, or when the lyric window or the
# main window does not show.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
source scripts/lib/private-bus.sh
build="${1:-${CORVANE_BUILD_DIR:-build/default}}"
renderer="${RENDERER:-software}"
sets="${SETS:-3}"
seconds="${VIEW_SECONDS:-10}"
settle="${SETTLE:-2}"
source bench/lib/app-session.sh
source scripts/lib/main-window.sh
read -r -a numbers <<<"${VIEWS_DISPLAYS:-}"
start_display ref "${numbers[0]:-}"
start_display app "${numbers[1]:-}"

pages=(home music todo launcher shortcuts pomodoro notifications settings about) # the sidebar's order
static_cards=(musicStream systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro photos fileStaging aiChat)
all_modules=(musicStream calendarWeather systemMonitor appLauncher shortcuts todos quickNote mirror pomodoro photos
  fileStaging aiChat)
groups="${VIEWS:-pages island cards weather all-cards music lyric}"
wanted() { # view group
  [[ " $groups " == *" all "* || " $groups " == *" $1 "* || " $groups " == *" $2 "* ]]
}

guide_off='"tulnar.guideMode":{"string":"off"}'
modules_pref() { # module...: the enabled modules as stored
  local list="" m
  for m in "$@"; do list+="${list:+,}{\"string\":\"$m\"}"; done
  echo "\"tulnar.enabledModules\":{\"array\":[$list]}"
}
# A stored weather snapshot as the weather service writes it (fetchedAt: seconds
# since 2001), raining: its backdrop moves. A refresh that fails keeps it.
rain_snapshot() {
  python3 - <<'PY'
import base64, json, time
s = {"city": "杭州", "condition": "中雨", "symbolName": "cloud.rain.fill", "temperature": 14, "feelsLike": 13,
     "humidity": 80, "windKmh": 12, "todayLow": 10, "todayHigh": 17, "tomorrowLow": 11, "tomorrowHigh": 18,
     "tomorrowCondition": "中雨", "fetchedAt": time.time() - 978307200 - 60}
print(base64.b64encode(json.dumps(s, ensure_ascii=False).encode()).decode())
PY
}

# The tests' MPRIS player, playing a track with timed lyrics, for the music views.
player_pid=""
start_player() {
  [ -z "$player_pid" ] || return 0
  mkfifo "$tmp/player.in"
  DISPLAY=$DISPLAY_app "$player_bin" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
  player_pid=$!
  exec 7>"$tmp/player.in"
  for _ in $(seq 100); do grep -q ready "$tmp/player.out" 2>/dev/null && break; sleep 0.05; done
  local lyrics='[00:00.00]第一句' i
  for i in $(seq 1 100); do lyrics+="\\n[$(printf '%02d:%02d' $(((i * 3) / 60)) $(((i * 3) % 60))).00]第 $i 句歌词"; done
  printf 'meta 夜空里的光\t星野乐队\t城市漫游\t300000000\t\t%s\n' "$lyrics" >&7
  printf 'position 1000000\nstatus Playing\n' >&7
}
# The player goes after each set's music views, so that the next set's static
# views are measured with nothing playing (the open island's backdrop shows the
# visualizer whenever music plays, whatever card is shown).
stop_player() {
  [ -n "$player_pid" ] || return 0
  exec 7>&-
  kill "$player_pid" 2>/dev/null || true
  wait "$player_pid" 2>/dev/null || true
  rm -f "$tmp/player.in"
  player_pid=""
}

declare -A results
order=()
# measure VIEW BUDGET APP_WINDOW: the reference runs at that window's size for the
# same seconds; adds one set's figures of the view.
measure() {
  local view=$1 budget=$2 w=$3 W H f0a f1a f0r f1r sa sr
  read -r _ _ W H < <(window_place "$DISPLAY_app" "$w")
  SEED= launch ref "$DISPLAY_ref" "$renderer" "$reference_bin" "$W" "$H" ${REF_FRAMES:+frames}
  sleep "$settle"
  f0a=$(window_frames app "$w"); f0r=$(frames ref)
  idle_figures "$PID_ref" "$seconds" >"$tmp/figures-ref" &
  local pending=$!
  sa=$(idle_figures "$PID_app" "$seconds")
  wait "$pending"
  sr=$(cat "$tmp/figures-ref")
  f1a=$(window_frames app "$w"); f1r=$(frames ref)
  [[ " ${order[*]} " == *" $view "* ]] || order+=("$view")
  results[$view:budget]=$budget
  results[$view:size]="${W}x$H"
  results[$view:redraw_app]+=" $((f1a - f0a))"
  results[$view:redraw_ref]+=" $((f1r - f0r))"
  # switches, nanoseconds on a processor and the span in ms: per second, % of one core
  results[$view:cpu_app]+=" $(echo "$sa" | awk '{printf "%.3f", $2 / 1e4 / $3}')"
  results[$view:cpu_ref]+=" $(echo "$sr" | awk '{printf "%.3f", $2 / 1e4 / $3}')"
  results[$view:wake_app]+=" $(echo "$sa" | awk '{printf "%.1f", $1 * 1000 / $3}')"
  results[$view:wake_ref]+=" $(echo "$sr" | awk '{printf "%.1f", $1 * 1000 / $3}')"
  results[$view:rss_app]+=" $(tree_rss_mb "$PID_app")"
  results[$view:rss_ref]+=" $(tree_rss_mb "$PID_ref")"
  stop ref
}

# The main window: a second start shows it (the tray host keeps the first start
# on the island alone), moved to (40, 40); each page is picked with its sidebar
# entry, 50 px apart from 140 down, and the pointer then leaves the window.
measure_pages() {
  PREFS="{$guide_off}" SEED=guideMode=off launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
  sleep 3
  env DISPLAY="$DISPLAY_app" XDG_CONFIG_HOME="$HOME_app/config" XDG_RUNTIME_DIR="$HOME_app/run" \
    XDG_CACHE_HOME="$tmp/cache-app-$renderer" QT_QPA_PLATFORM=xcb "$corvane_bin" >>"$HOME_app/log" 2>&1
  local main x y i budget
  read -r main x y < <(export DISPLAY=$DISPLAY_app; find_main_window; echo "$main $x $y")
  [ -n "$main" ] || exit 1
  for i in "${!pages[@]}"; do
    wanted "page-${pages[i]}" pages || continue
    DISPLAY=$DISPLAY_app xdotool mousemove $((x + 39)) $((y + 140 + i * 50 + 22)) click 1 mousemove 20 900
    # The home page's label samples show the live figures (processor, memory,
    # network), which change every third second.
    budget=static
    [ "${pages[i]}" = home ] && budget=static-live
    measure "page-${pages[i]}" "$budget" "$main"
  done
  stop app
}

# island VIEW BUDGET PREFS [collapsed]: a start with those preferences, the
# island pinned open (or left collapsed), its window measured. SEED names what
# the preferences must read back as (beside guideMode=off); with MUSIC=1 the
# pill must show the music bar (420 wide at least) before the measurement.
island() {
  PREFS="{$guide_off,$3}" SEED="guideMode=off ${SEED:-}" launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
  sleep 3 # start-up and the first polls
  if [ -n "${MUSIC:-}" ]; then
    local width
    read -r _ _ width _ < <(window_place "$DISPLAY_app" "$WINDOW_app")
    [ "$width" -ge 420 ] || bench_failed "$1: the pill shows no music bar (it is $width wide): nothing plays for it"
  fi
  if [ "${4:-}" = collapsed ]; then sleep 1; else pin_open "$DISPLAY_app" "$WINDOW_app"; fi
  measure "$1" "$2" "$WINDOW_app"
  stop app
}

# The desktop lyric window beside the collapsed island.
measure_lyric() {
  PREFS="{$guide_off,$(modules_pref musicStream),\"tulnar.lyricsDanmaku\":{\"bool\":true}}" \
    SEED="guideMode=off enabledModules=musicStream lyricsDanmaku=true" launch app "$DISPLAY_app" "$renderer" "$corvane_bin"
  local w=""
  for _ in $(seq 150); do
    w=$(DISPLAY=$DISPLAY_app xdotool search --name '^Corvane 桌面歌词$' 2>/dev/null | head -n1) && [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { echo "the desktop lyric window did not show" >&2; exit 1; }
  sleep 3
  measure lyric cpu:3 "$w"
  stop app
}

echo "views: renderer $renderer; $seconds s each, $settle s after it shows; $sets sets;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
any_page() { local p; for p in "${pages[@]}"; do wanted "page-$p" pages && return 0; done; return 1; }
for set in $(seq "$sets"); do
  if any_page; then measure_pages; fi
  if wanted island-default island; then
    SEED=enabledModules=calendarWeather island island-default static "$(modules_pref calendarWeather)"
  fi
  for m in "${static_cards[@]}"; do
    budget=static
    [ "$m" = systemMonitor ] && budget=report
    if wanted "card-$m" cards; then SEED=enabledModules=$m island "card-$m" "$budget" "$(modules_pref "$m")"; fi
  done
  if wanted weather weather; then
    SEED="enabledModules=calendarWeather weather=中雨" island weather cpu:2.5 \
      "$(modules_pref calendarWeather),\"tulnar.weather.snapshot\":{\"data\":\"$(rain_snapshot)\"}"
  fi
  if wanted all-cards all-cards; then
    SEED=enabledModules=$(IFS=,; echo "${all_modules[*]}") island all-cards report "$(modules_pref "${all_modules[@]}")"
  fi
  if wanted music-expanded music || wanted music-collapsed music || wanted lyric lyric; then start_player; fi
  # Beside the reference that draws as often what lies around the music card.
  if wanted music-expanded music; then
    MUSIC=1 SEED=enabledModules=musicStream REF_FRAMES=1 island music-expanded cpu:4 "$(modules_pref musicStream)"
  fi
  if wanted music-collapsed music; then
    MUSIC=1 SEED=enabledModules=musicStream island music-collapsed cpu:2 "$(modules_pref musicStream)" collapsed
  fi
  if wanted lyric lyric; then measure_lyric; fi
  stop_player
  echo "views: set $set done (load average $(cut -d' ' -f1 /proc/loadavg))"
done

m() { echo "${results[$1]}" | median; }
verdict() { if awk "BEGIN {exit !($1)}"; then echo PASS; else echo FAIL; fi; }
echo
printf '%-26s %9s %14s %14s %14s %12s  %-30s %s\n' view size "redraws ref/c" "wake/s ref/c" "CPU % ref/c" \
  "RSS MB ref/c" budget result
for view in "${order[@]}"; do
  ra=$(m "$view:redraw_app"); ca=$(m "$view:cpu_app"); wa=$(m "$view:wake_app")
  case "${results[$view:budget]}" in
  static)
    budget="0 redraws, <=0.5 %, <=20/s"
    result=$(verdict "$ra == 0 && $ca <= 0.5 && $wa <= 20") ;;
  static-live)
    budget="<=0.5 %, <=20/s (figures change)"
    result=$(verdict "$ca <= 0.5 && $wa <= 20") ;;
  cpu:*)
    budget="<= ${results[$view:budget]#cpu:} %"
    result=$(verdict "$ca <= ${results[$view:budget]#cpu:}") ;;
  *) budget="reported"; result="-" ;;
  esac
  printf '%-26s %9s %14s %14s %14s %12s  %-30s %s\n' "$view" "${results[$view:size]}" \
    "$(m "$view:redraw_ref")/$ra" "$(m "$view:wake_ref")/$wa" "$(m "$view:cpu_ref")/$ca" \
    "$(m "$view:rss_ref")/$(m "$view:rss_app")" "$budget" "$result"
done
echo "redraws: drawings of the view's window in ${seconds} s; CPU: every thread's time on a processor" \
  "(schedstat, 1 ns; threads that end count to their last 1 s sample), 0.001 % of a core shown;" \
  "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
