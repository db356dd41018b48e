#!/usr/bin/env bash
# Builds everything and runs every test: set-up included, from a fresh clone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
jobs=$(nproc)
# BUILD_TESTING on, since README's first command may have configured build/
# for the programs alone.
cmake -S . -B build -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# A Release build with Debian's flags, the minimal and partial configurations,
# and the Debian package, built, checked by lintian and run.
scripts/package-test.sh
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzzer for a short while on its committed corpus.
scripts/sanitize.sh
scripts/fuzz.sh 20
