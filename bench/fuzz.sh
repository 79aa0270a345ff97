#!/usr/bin/env bash
# Builds the libFuzzer programs (the "fuzz" preset: clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each target for SECONDS (default 60), starting
# from its kept inputs under tests/data/fuzz/<target>/.
# Usage: bench/fuzz.sh [SECONDS] [TARGET...]
# Prints one line per target: executions, and "ok" or the fault with its input,
# which is written to build/fuzz/findings/<target>/. A found input belongs in
# tests/data/fuzz/<target>/ once the reader is mended, so the normal tests replay it.
# Leaks inside system libraries that are known and bounded are listed in scripts/lsan-fuzz.supp.
# FUZZ_ASAN_OPTIONS adds AddressSanitizer options, e.g. "quarantine_size_mb=16:max_malloc_fill_size=0"
# for readers whose every run allocates a lot (ICU, libical): about twice the executions.
# An input over the 1 s time-out is run again alone with RECHECK_SECONDS (default 10) before it counts
# as a fault: on a loaded machine an ordinary input can wait that long for the CPU. One that passes is
# noted (its time alone) and the target runs on for the rest of its time from the corpus grown so far.
# FUZZ_RUNS=N also ends a target after N executions (whichever comes first, N or SECONDS).
# FUZZ_JOBS=N runs N targets at once (default 1), one process each.
# FUZZ_SEED=N starts libFuzzer's mutations from that seed (default: a new one each run).
# FUZZ_CORPUS=DIR keeps each target's grown corpus in DIR/<target>/, so a later run goes on from it
# (by default it grows in a scratch folder and is dropped).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
recheck="${RECHECK_SECONDS:-10}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v clang++-14 >/dev/null ||
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang-14 libclang-rt-14-dev libfuzzer-14-dev
fi

targets=("$@")
cmake --preset fuzz >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build --preset fuzz
  for dir in tests/data/fuzz/*/; do targets+=("$(basename "$dir")"); done
else
  cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs="${FUZZ_JOBS:-1}"
max_runs="${FUZZ_RUNS:-0}"
printf '%-24s %14s  %s\n' target executions result
asan_options="detect_leaks=1:allocator_may_return_null=1${FUZZ_ASAN_OPTIONS:+:$FUZZ_ASAN_OPTIONS}"

# Fuzzes one target; prints its line and leaves its status in $work/<target>.status.
fuzz_target() {
  local target=$1
  local program="build/fuzz/tests/Fuzz/fuzz_${target}"
  local findings="build/fuzz/findings/${target}"
  # The corpus grows apart from the kept inputs: those stay the small, reviewed set.
  local corpus="$work/$target"
  [ -n "${FUZZ_CORPUS:-}" ] && corpus="$FUZZ_CORPUS/$target"
  local log="$work/$target.log"
  mkdir -p "$findings" "$corpus"
  # Runs the target's program with the given arguments; its output goes to $log.
  run() {
    QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="$asan_options" LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-fuzz.supp" "$program" -rss_limit_mb=2048 -malloc_limit_mb=256 \
      "$@" >"$log" 2>&1
  }
  local end=$(($(date +%s) + seconds)) total=0 rechecked=() result=ok status=0 left runs rc fault input started took
  while :; do
    left=$((end - $(date +%s)))
    local limit=()
    [ "$max_runs" -gt 0 ] && limit=(-runs="$((max_runs - total))")
    [ -n "${FUZZ_SEED:-}" ] && limit+=(-seed="$FUZZ_SEED")
    set +e
    run -max_total_time="$((left > 0 ? left : 1))" "${limit[@]}" -timeout=1 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "tests/data/fuzz/$target"
    rc=$?
    set -e
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    total=$((total + ${runs:-0}))
    [ $rc -eq 0 ] && break
    fault=$(grep -m1 -o -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-zA-Z0-9_-]+|runtime error: .*|ALARM: working on the last Unit for [0-9]+ seconds|out-of-memory \(malloc\([0-9]+\)\)' "$log" || echo "exit $rc")
    input=$(grep -m1 -o 'Test unit written to [^ ]*' "$log" | sed 's/^Test unit written to //' || true)
    if grep -q 'ERROR: libFuzzer: timeout' "$log" && [ -f "$input" ]; then
      cp "$log" "$findings/last-timeout.log"
      started=$(date +%s.%N)
      set +e
      run -timeout="$recheck" "$input"
      rc=$?
      set -e
      took=$(awk -v s="$started" -v e="$(date +%s.%N)" 'BEGIN {printf "%.2f", e - s}')
      if [ $rc -eq 0 ]; then
        # Waited for the CPU: not a fault. Keep it aside, and fuzz on while time is left.
        mv "$input" "$findings/rechecked-$(basename "$input")"
        rechecked+=("${took}s")
        [ "$(date +%s)" -lt "$end" ] && [ ${#rechecked[@]} -lt 20 ] &&
          { [ "$max_runs" -eq 0 ] || [ "$total" -lt "$max_runs" ]; } && continue
        break
      fi
      fault="$fault, and again when run alone with ${recheck} s"
    fi
    status=1
    result="FAULT: $fault ${input}"
    cp "$log" "$findings/last.log"
    break
  done
  [ ${#rechecked[@]} -gt 0 ] && result+=" (time-outs re-run alone: ${rechecked[*]})"
  # A target that ran no input has fuzzed nothing.
  if [ "$status" = 0 ] && [ "$total" -eq 0 ]; then status=1; result="FAULT: no input was run (see $findings/last.log)"; cp "$log" "$findings/last.log"; fi
  printf '%-24s %14s  %s\n' "$target" "$total" "$result"
  echo "$status" >"$work/$target.status"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_target "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  [ "$(cat "$work/$target.status" 2>/dev/null || echo 1)" = 0 ] || status=1
done
exit $status
