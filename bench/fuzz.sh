#!/usr/bin/env bash
# Builds the libFuzzer programs (the "fuzz" preset: clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each target for SECONDS (default 60), starting
# from its kept inputs under tests/data/fuzz/<target>/.
# Usage: bench/fuzz.sh [SECONDS] [TARGET...]
# Prints one line per target: executions, and "ok" or the fault with its input,
# which is written to build/fuzz/findings/<target>/. A found input belongs in
# tests/data/fuzz/<target>/ once the reader is mended, so the normal tests replay it.
# FUZZ_ASAN_OPTIONS adds AddressSanitizer options, e.g. "quarantine_size_mb=16:max_malloc_fill_size=0"
# for readers whose every run allocates a lot (ICU, libical): about twice the executions.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v clang++-14 >/dev/null ||
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends clang-14 libclang-rt-14-dev libfuzzer-14-dev
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/data/fuzz/*/; do targets+=("$(basename "$dir")"); done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
printf '%-24s %14s  %s\n' target executions result
for target in "${targets[@]}"; do
  program="build/fuzz/tests/Fuzz/fuzz_${target}"
  findings="build/fuzz/findings/${target}"
  mkdir -p "$findings" "$work/$target"
  log="$work/$target.log"
  # The corpus grows in a scratch folder: the kept inputs stay the small, reviewed set.
  set +e
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1${FUZZ_ASAN_OPTIONS:+:$FUZZ_ASAN_OPTIONS}" \
    "$program" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=256 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work/$target" "tests/data/fuzz/$target" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ $rc -eq 0 ]; then
    result=ok
  else
    status=1
    fault=$(grep -m1 -o -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-zA-Z0-9_-]+|runtime error: .*|ALARM: working on the last Unit for [0-9]+ seconds|out-of-memory \(malloc\([0-9]+\)\)' "$log" || echo "exit $rc")
    input=$(grep -m1 -o "$findings/[^ ]*" "$log" || true)
    result="FAULT: $fault ${input}"
    cp "$log" "$findings/last.log"
  fi
  printf '%-24s %14s  %s\n' "$target" "${runs:-0}" "$result"
done
exit $status
