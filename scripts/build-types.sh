#!/usr/bin/env bash
# Builds every build type with GCC and with clang, warnings as errors, and
# runs the test suite in each: eight builds, in build-types/COMPILER-TYPE.
# By hand before a release (the test command builds the default and Release):
#   scripts/build-types.sh [TYPE...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
types=("$@")
((${#types[@]})) || types=(Debug Release RelWithDebInfo MinSizeRel)
status=0
for compiler in gcc clang; do
  [ $compiler = gcc ] && cxx=g++ || cxx=clang++
  for type in "${types[@]}"; do
    build=build-types/$compiler-$type
    log=$build.log
    mkdir -p build-types
    if CC=$compiler CXX=$cxx cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$log" 2>&1 &&
      cmake --build "$build" -j"$jobs" >>"$log" 2>&1 &&
      ctest --test-dir "$build" --output-on-failure -j"$jobs" >>"$log" 2>&1; then
      echo "$compiler $type: $(grep 'tests passed' "$log")"
    else
      echo "$compiler $type: FAILED, see $log"
      status=1
    fi
  done
done
exit $status
