#!/usr/bin/env bash
# Builds the fuzzers in build-asan and runs each on its corpus for a bounded
# time, as many at once as there are cores (or JOBS). The test command runs
# them briefly; for a long campaign by hand:
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (20 seconds each; keys generator image_block
#                                              terminal_keys)
#
# New inputs collect in build-asan/found/TARGET. To keep the ones that add
# coverage, merge them into the committed corpus:
#   build-asan/TARGET_fuzzer -merge=1 fuzz/corpus/TARGET build-asan/found/TARGET
# A failing input lands in build-asan/crashes/ and fails this script; rerun it
# with build-asan/TARGET_fuzzer FILE, then make it a test in tests/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(keys generator image_block terminal_keys)
jobs=${JOBS:-$(nproc)}

# The sanitized build of scripts/sanitize.sh, configured alike: after it the
# fuzzers are built already.
CC=clang CXX=clang++ cmake -S . -B build-asan -DVADAZUD_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan -j"$jobs" --target "${targets[@]/%/_fuzzer}"

# The generator fuzzer writes an image each run: memory is faster than disk.
[ -z "${TMPDIR:-}" ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# Runs one fuzzer; its output goes to build-asan/TARGET-fuzz.log.
fuzz() {
  local target=$1
  mkdir -p "build-asan/found/$target" build-asan/crashes
  "build-asan/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -dict="fuzz/$target.dict" -artifact_prefix="build-asan/crashes/$target-" \
    "build-asan/found/$target" fuzz/corpus/"$target" >"build-asan/$target-fuzz.log" 2>&1
}
# Each fuzzer is one process: as many run at once as there are jobs.
status=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
  batch=("${targets[@]:first:jobs}")
  pids=()
  for target in "${batch[@]}"; do
    echo "fuzzing $target for ${seconds}s"
    fuzz "$target" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    target=${batch[i]}
    log=build-asan/$target-fuzz.log
    if wait "${pids[i]}"; then
      grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  $target: /"
    else
      status=1
      echo "$target FAILED; the end of $log:"
      tail -40 "$log"
    fi
  done
done
exit $status
