#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when they are
# all there already.
#
#   scripts/setup.sh           the programs: the viewer, vadazud-gen, the DOS
#                              program and the web page
#   scripts/setup.sh --tests   those and the test suite, the checks
#                              scripts/test.sh runs and the benchmarks
set -euo pipefail
programs=(build-essential cmake pkg-config libncurses-dev zlib1g-dev libicu-dev
          # the web page: clang for wasm32, its linker and optimiser, and the
          # C and C++ libraries for wasm32
          clang lld binaryen wasi-libc libc++-dev-wasm32 libclang-rt-14-dev-wasm32)
tests=(libgtest-dev
       # no test uses it, but GTest's CMake package names its library
       libgmock-dev
       libvterm-dev locales libunicorn-dev dosbox nodejs chromium chromium-driver
       python3-selenium
       # the xterm tests and scripts/dos-screenshot.sh
       xvfb xdotool imagemagick xterm fonts-dejavu-core
       # scripts/package-test.sh: the Debian package, lintian, the man pages' check
       debhelper lintian man-db groff
       # the tests that send a signal at a chosen system call
       strace
       # the sanitizers' and the fuzzers' runtimes (scripts/sanitize.sh, fuzz.sh)
       libclang-rt-14-dev
       # the formatter of the sources; the benchmarks and their peer
       clang-format libbenchmark-dev less
       # the test command's builds share their compiles
       ccache)
case ${1:-} in
  "") packages=("${programs[@]}") ;;
  --tests) packages=("${programs[@]}" "${tests[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
