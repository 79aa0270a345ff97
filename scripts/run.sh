#!/usr/bin/env bash
# Installs what is missing, builds Corvane and starts it. On a machine that has
# everything, apt is left alone and only what changed is rebuilt before the start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Configure once; later builds re-run CMake by themselves when its files change.
if [ ! -f build/default/build.ninja ]; then
  cmake --preset default
fi
cmake --build --preset default --target corvane
exec ./build/default/src/corvane "$@"
