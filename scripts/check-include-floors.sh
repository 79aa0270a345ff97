#!/usr/bin/env bash
# Fails when a source file includes a header from a higher floor.
# Floors, lowest first: Foundation <- Models <- Platform <- Services <- Stores
# <- DynamicIsland / Theme / Views <- App. A file may include its own floor or
# lower ones. Modules (built as libraries loaded at run time) stand on the
# Services floor, and nothing else in the application may include them. Usage: scripts/check-include-floors.sh [source root, default src]
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-src}"

find "$root" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 awk -v root="$root/" '
    function floor_of(path,   top) {
      top = path; sub(/\/.*/, "", top)
      if (top == "Foundation") return 0
      if (top == "Models") return 1
      if (top == "Platform") return 2
      if (top == "Services" || top == "Modules") return 3
      if (top == "Stores") return 4
      if (top == "DynamicIsland" || top == "Theme" || top == "Views") return 5
      if (top == "App") return 6
      return -1
    }
    FNR == 1 { rel = FILENAME; sub("^" root, "", rel); own = floor_of(rel) }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
      f = floor_of(inc)
      if (inc ~ /^Modules\// && rel !~ /^Modules\//) {
        printf "%s:%d: includes %s, which is built as a module of its own\n", FILENAME, FNR, inc
        bad = 1
      }
      if (own >= 0 && f > own) {
        printf "%s:%d: includes %s from a higher floor\n", FILENAME, FNR, inc
        bad = 1
      }
    }
    END { exit bad }
  ' && echo "include floors: ok"
