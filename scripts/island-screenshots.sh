#!/usr/bin/env bash
# Starts corvane on a private Xvfb display with openbox and xcompmgr, and takes
# screenshots of the collapsed island, the island while hovered (expanded) and
# after the pointer left. Usage: scripts/island-screenshots.sh [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/screenshots}"
mkdir -p "$out"
binary=build/default/src/corvane
[ -x "$binary" ] || { echo "build corvane first (cmake --build --preset default)" >&2; exit 1; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 5>"$tmp/displayfd"
Xvfb -displayfd 5 -screen 0 1512x982x24 -nolisten tcp +extension RANDR >/dev/null 2>&1 &
pids+=($!)
exec 5>&-
for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/displayfd")"

# A desktop to look at, so the island's shape shows against something.
xsetroot -solid '#3b6e8f' 2>/dev/null || true
openbox >/dev/null 2>&1 & pids+=($!)
xcompmgr >/dev/null 2>&1 & pids+=($!)
sleep 0.5

export XDG_CONFIG_HOME="$tmp/config" CORVANE_REDUCE_MOTION="${CORVANE_REDUCE_MOTION:-0}"
"$binary" >"$tmp/corvane.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do xdotool search --name '^Corvane$' >/dev/null 2>&1 && break; sleep 0.05; done
sleep 0.5

xdotool mousemove 20 600
sleep 0.3
import -window root "$out/island-collapsed.png"
xdotool mousemove 756 10
sleep 1
import -window root "$out/island-expanded.png"
xdotool mousemove 756 700
sleep 1.5
import -window root "$out/island-after-leave.png"
cp "$tmp/corvane.log" "$out/corvane.log"
echo "screenshots in $out"
