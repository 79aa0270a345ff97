#!/usr/bin/env bash
# The island's expand and collapse timed from outside (bench_app_island_morph): a
# build on its own Xvfb 1512x982 with openbox and a tray host, its own session bus
# and fresh settings (hover delay 0.08 s, the default modules), on the renderer
# Corvane picks by itself. Given two builds, both run at the same time, each on its
# own display, timed by the first build's probe. The bench stops with status 1
# when the program would not take the seeded settings.
# Usage: bench/island-morph-bench.sh [cycles [build-folder [other-build-folder]]]
# Environment: MORPH_DISPLAYS="30 31" (display numbers; default: free ones),
# OPEN_MS and CLOSED_MS (1600 each: how long the island stays open and closed).
set -euo pipefail
cd "$(dirname "$0")/.."
cycles="${1:-8}"
if [ -n "${3:-}" ]; then
  export MORPH_PROBE="${MORPH_PROBE:-$2/bench/bench_app_island_morph}"
  read -r -a numbers <<<"${MORPH_DISPLAYS:-}"
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  XVFB_DISPLAY="${numbers[0]:-}" "$PWD/bench/island-morph-bench.sh" "$cycles" "$2" >"$out/first" 2>&1 &
  first=$!
  XVFB_DISPLAY="${numbers[1]:-}" "$PWD/bench/island-morph-bench.sh" "$cycles" "$3" >"$out/second" 2>&1 &
  second=$!
  wait "$first" || true
  wait "$second" || true
  cat "$out/first" "$out/second"
  exit
fi
[ -z "${2:-}" ] || export CORVANE_BUILD_DIR="$2"
source scripts/lib/xvfb-session.sh # sets $build, $binary, $tmp and $pids
source bench/lib/seeded-preferences.sh
probe="${MORPH_PROBE:-$build/bench/bench_app_island_morph}"
[ -x "$probe" ] || { echo "build bench_app_island_morph first" >&2; exit 1; }
start_xvfb
openbox >/dev/null 2>&1 & pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & pids+=($!)
sleep 0.5
mkdir -p "$tmp/cache"
seed_preferences "$tmp/config" '{"tulnar.hoverDelay":{"double":0.08},"tulnar.guideMode":{"string":"off"}}' \
  hoverDelay=0.08 guideMode=off
echo "== $build (load average $(cut -d' ' -f1-3 /proc/loadavg))"
XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
  "$probe" "$cycles" "${OPEN_MS:-1600}" "${CLOSED_MS:-1600}" -- "$binary"
seed_kept "$tmp/config"
echo "(load average at the end $(cut -d' ' -f1-3 /proc/loadavg))"
