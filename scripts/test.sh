#!/usr/bin/env bash
# Builds everything and runs every test: set-up included, from a fresh clone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
jobs=$(nproc)
# Every build below goes through ccache where it is installed, the paths
# inside this tree hashed relative to it, so that what one configuration
# compiles as another did (the minimal and partial builds, the DOS and web
# viewers everywhere) comes from the cache. The objects' debugging
# information may then name another build folder.
launcher=()
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  # CMake takes the launcher from the environment at a folder's first
  # configure only; build/ may be README's first command's.
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# BUILD_TESTING on, since README's first command may have configured build/
# for the programs alone. A Release build with Debian's flags, as a packager
# builds, which the package test's other builds share through the cache.
(
  . scripts/release-flags.sh
  cmake -S . -B build -DBUILD_TESTING=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "${launcher[@]}"
)
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The minimal and partial configurations, and the Debian package, built,
# checked by lintian and run.
scripts/package-test.sh
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzzer for a short while on its committed corpus.
scripts/sanitize.sh
scripts/fuzz.sh 20
