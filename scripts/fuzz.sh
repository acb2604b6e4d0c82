#!/usr/bin/env bash
# Fuzzes the plug-ins, the preset lines and the tool's options with libFuzzer
# (the "fuzz" preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer).
#
#   scripts/fuzz.sh [SECONDS] [TARGET[=SECONDS]...]
#                                              fuzz each target SECONDS (default 60)
#   scripts/fuzz.sh --merge [TARGET...]        fold new inputs into the committed corpus
#
# Targets (default: all of build/fuzz/fuzz/targets.txt) run two at a time.
# fuzz_lv2 drives every plug-in of the LV2 bundle, or only the one that
# XFM_FUZZ_LV2_PLUGIN names (corvane:stereo, or a whole URI).
# Each starts from its committed corpus, tests/fuzz/corpus/TARGET, and keeps
# what it finds in build/fuzz/corpus/TARGET; --merge adds to the committed
# corpus only the inputs that reach something new. A finding stops with the
# failing input saved as build/fuzz/artifacts/TARGET-crash-... (reproduce it
# with build/fuzz/fuzz/TARGET FILE) and a non-zero exit status.
set -euo pipefail
cd "$(dirname "$0")/.."

merge=0
seconds=60
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

bin=build/fuzz/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < "$bin/targets.txt"
fi
mkdir -p build/fuzz/artifacts build/fuzz/logs

if [ $merge -eq 1 ]; then
  for t in "${targets[@]%%=*}"; do
    mkdir -p "build/fuzz/corpus/$t"
    "$bin/$t" -merge=1 -rss_limit_mb=4096 "tests/fuzz/corpus/$t" "build/fuzz/corpus/$t" 2>&1 | grep -E "MERGE-OUTER: [0-9]+ new files" || true
  done
  exit 0
fi

# One target: its figures on one line, its log kept in build/fuzz/logs.
fuzz_one() {
  local t=$1 seconds=$2
  local log="build/fuzz/logs/$t.log"
  mkdir -p "build/fuzz/corpus/$t"
  local status=0
  # An input counts as hung after 60 s: one fuzz_lv2 input may instantiate
  # corvane several times at 768 kHz, each instance writing a minute of ring
  # for both channels, which takes seconds under the sanitizers and took 27 s
  # on a machine busy with other builds.
  "build/fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -max_len=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
    "build/fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  local runs corpus
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  corpus=$(grep -oE 'corp: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  if [ $status -ne 0 ]; then
    echo "FAIL $t after ${runs:-?} runs: see $log"
    grep -E 'property failed|ERROR|runtime error|Test unit written' "$log" | head -5
    return 1
  fi
  printf '%-22s %5ss %10s runs   corpus %s\n' "$t" "$seconds" "${runs:-?}" "${corpus:-?}"
}
export -f fuzz_one

for t in "${targets[@]}"; do
  if [[ "$t" == *=* ]]; then echo "${t%%=*} ${t#*=}"; else echo "$t $seconds"; fi
done | xargs -P 2 -L 1 bash -c 'fuzz_one "$1" "$2"' _
