#!/usr/bin/env bash
# Takes docs/screenshots/island-side-labels.png: the real program's collapsed
# island with custom side labels (lunar date on the left, processor share on the
# right) on a private Xvfb display, cropped to the top centre of the screen.
# Usage: scripts/screenshot-side-labels.sh [output-dir]   (default docs/screenshots)
# XVFB_DISPLAY=74 picks the display number; otherwise a free one is used.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/xvfb-session.sh
out="${1:-docs/screenshots}"
mkdir -p "$out"
start_xvfb +extension RANDR
start_desktop
export CORVANE_REDUCE_MOTION=1
xdotool mousemove 20 900
start_corvane '{"tulnar.customIconsEnabled":{"bool":true},"tulnar.leftIcon":{"string":"lunar"},"tulnar.rightIcon":{"string":"cpu"},"tulnar.enabledModules":{"array":[]}}'
sleep 5
import -window root "$tmp/root.png"
convert "$tmp/root.png" -crop 600x90+456+0 +repage "$out/island-side-labels.png"
