# Sourced after scripts/lib/xvfb-session.sh by scripts that need music playing:
# start_player starts the tests' scriptable MPRIS player ("vlc") on the session
# bus with a track and generated cover art, playing. Run under dbus-run-session
# so the bus is a private one.
player_binary="${build:-build/default}/tests/fake-mpris-player"
[ -x "$player_binary" ] || { echo "build the test fixtures first (fake-mpris-player)" >&2; exit 1; }

start_player() {
  convert -seed 7 -size 600x600 "plasma:#ff7a59-#6a4cff" -blur 0x2 \
    \( -size 600x600 radial-gradient:'#ffffff80'-'#00000000' \) -compose screen -composite "$tmp/cover.jpg"
  mkfifo "$tmp/player.in"
  "$player_binary" vlc vlc <"$tmp/player.in" >"$tmp/player.out" 2>&1 & pids+=($!)
  exec 6>"$tmp/player.in"
  for _ in $(seq 100); do grep -q ready "$tmp/player.out" 2>/dev/null && break; sleep 0.05; done
  printf 'meta %s\t%s\t%s\t%s\tfile://%s\n' "${1:-夜航星}" "${2:-不才}" "${3:-星河}" "${4:-245000000}" "$tmp/cover.jpg" >&6
  echo "position 62000000" >&6
  echo "status Playing" >&6
}
