#!/usr/bin/env bash
# Builds everything and runs every test: set-up included, from a fresh clone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# A Release build with Debian's flags, the minimal and partial configurations,
# and the Debian package, built, checked by lintian and run.
scripts/package-test.sh
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzzer for a short while on its committed corpus.
scripts/sanitize.sh
scripts/fuzz.sh 20
