#!/usr/bin/env bash
# Builds the fuzz harnesses (tests/fuzz, clang with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS
# (default 20), one after another, starting from the committed seeds.
#
#   tools/fuzz.sh            about 20 s per harness, as the test command runs it
#   tools/fuzz.sh 3600       the long run: an hour per harness
#
# New inputs that widen coverage collect in build/fuzz/corpus/HARNESS and are
# used again by the next run; the committed seeds are left alone. A fault stops
# the run with the harness's report and the input saved under
# build/fuzz/artifacts/HARNESS/; once fixed, commit that input to
# tests/fuzz/corpus/HARNESS/, where every native build replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
case $seconds in '' | *[!0-9]*) echo "usage: tools/fuzz.sh [SECONDS]" >&2; exit 2 ;; esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for harness in settings_file command_line settings_rules program_options page_parameters; do
  corpus=build/fuzz/corpus/$harness
  artifacts=build/fuzz/artifacts/$harness
  log=build/fuzz/$harness.log
  mkdir -p "$corpus" "$artifacts"
  if build/fuzz/tests/fuzz/fuzz_$harness -max_total_time="$seconds" -print_final_stats=1 \
      -timeout=10 -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/corpus/$harness" \
      >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $harness: ${runs:-?} executions in $seconds s, no fault"
  else
    echo "fuzz: $harness: FAULT (full report in $log):"
    grep -E -A25 'ERROR|runtime error|check failed|deadly signal' "$log" | head -40
    ls "$artifacts"
    status=1
  fi
done
exit $status
