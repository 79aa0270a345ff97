#!/usr/bin/env bash
# Installs what is missing, builds everything, lints the QML and runs all tests.
# Usage: scripts/test.sh [preset]   (default: "default"; "asan" runs them under the sanitizers)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
if [ "${CORVANE_SKIP_INSTALL:-0}" != "1" ]; then
  bash scripts/install-deps.sh
fi
cmake --preset "$preset"
cmake --build --preset "$preset"
bash scripts/qmllint.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
