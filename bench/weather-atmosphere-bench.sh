#!/usr/bin/env bash
# Frames per second and CPU of the weather backdrop on both of its paths, each
# mood in a real window on a private Xvfb display with openbox:
#   1. the drawn path: Qt Quick's software scene graph (QT_QUICK_BACKEND=software);
#   2. the shader path: OpenGL on llvmpipe (QSG_RHI_BACKEND=opengl), each case
#      in a process of its own: in one process only the first window's backdrop
#      took the shader path, the later windows' fell back to drawing.
# bench_island_weather_atmosphere reports which path ran (gpu_path). The load
# average is printed before and after, since the figures depend on it. The
# bench stops with status 1 when a case ran on the other path than the one it
# names, or ran no benchmark at all.
# Usage: bench/weather-atmosphere-bench.sh [extra benchmark arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/default/bench/bench_island_weather_atmosphere
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 1; }
source scripts/lib/xvfb-session.sh
start_xvfb +extension GLX
openbox >/dev/null 2>&1 & pids+=($!)
sleep 0.5

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
# on_path PATH-FLAG NAME: passes the benchmark lines through; fails unless there
# are some and each ran on the path named (gpu_path=PATH-FLAG).
on_path() {
  local lines
  lines=$(grep '^BM_' || true)
  [ -n "$lines" ] || { echo "bench failed: $2 ran no benchmark" >&2; exit 1; }
  echo "$lines"
  ! grep -v "gpu_path=$1\b" <<<"$lines" >/dev/null ||
    { echo "bench failed: a case of the $2 ran on the other path (gpu_path is not $1)" >&2; exit 1; }
}
echo "== drawn path (software scene graph)"
env -u QSG_RHI_BACKEND QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software "$bench" "$@" | on_path 0 "drawn path"
echo "== shader path (OpenGL, llvmpipe)"
for kind in 0 1 2 3; do
  for mode in 0 1 2; do
    env -u QT_QUICK_BACKEND QT_QPA_PLATFORM=xcb QSG_RHI_BACKEND=opengl "$bench" \
      --benchmark_filter="BM_AtmosphereFrames/$kind/$mode/" "$@" | on_path 1 "shader path"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
