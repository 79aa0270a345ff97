#!/usr/bin/env bash
# Draws a chat answer with a table, a code block, a task list and a quote, and a
# user bubble with two attachments, in the island's dark look and on a light
# surface, on a private Xvfb display, and saves docs/screenshots/ai-chat-bubbles.png.
# Usage: scripts/screenshot-chat-bubbles.sh [output-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/screenshots}")"
mkdir -p "$out"
tests=build/default/tests/test_DynamicIsland
[ -x "$tests" ] || { echo "build the tests first (cmake --build --preset default)" >&2; exit 1; }
CORVANE_SCREENSHOT_DIR="$out" "$tests" --gtest_filter='AIChatMessageBubble.DrawsOnARealScreen'
echo "saved $out/ai-chat-bubbles.png"
