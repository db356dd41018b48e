#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan and runs the whole test suite there. A finding ends the test
# that hit it, so it fails like any other.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# Clang, as for the fuzzers: GCC's warnings misfire on sanitized code. The
# fuzzers' configuration (the same sanitizers, and libFuzzer's coverage
# counters in every object, which cost the tests no measurable time), so
# that scripts/fuzz.sh finds its fuzzers built here.
CC=clang CXX=clang++ cmake -S . -B build-asan -DVADAZUD_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
ctest --test-dir build-asan --output-on-failure -j"$jobs"
