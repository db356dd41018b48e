#!/usr/bin/env bash
# Installs the Debian packages the build needs, and for the tests the npm
# package the browser tests load; does nothing when they are all there
# already.
#
#   scripts/setup.sh           the programs: the viewer, vadazud-gen, the DOS
#                              program and the web page
#   scripts/setup.sh --tests   those and the test suite, the checks
#                              scripts/test.sh runs and the benchmarks
set -euo pipefail
programs=(build-essential cmake pkg-config libunibilium-dev zlib1g-dev libicu-dev
          # the web page: clang for wasm32, its linker and optimiser, and the
          # C and C++ libraries for wasm32
          clang lld binaryen wasi-libc libc++-dev-wasm32 libclang-rt-14-dev-wasm32)
tests=(libgtest-dev
       # no test uses it, but GTest's CMake package names its library
       libgmock-dev
       libvterm-dev locales libunicorn-dev dosbox nodejs chromium chromium-driver
       python3-selenium
       # the xterm and tmux tests and scripts/dos-screenshot.sh
       xvfb xdotool imagemagick xterm fonts-dejavu-core tmux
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
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# The rest only the tests need.
[ "${1:-}" = --tests ] || exit 0

# axe-core, which the web page's tests in headless Chromium load into the
# page to check it as assistive technology meets it: the version
# tests/web/package-lock.json pins, from npm (Debian's npm where Node.js
# came without it).
web_tests=$(dirname "$0")/../tests/web
axe_installed=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' \
  "$web_tests/node_modules/axe-core/package.json" 2>/dev/null || true)
axe_pinned=$(sed -n '/"node_modules\/axe-core"/,/}/s/^ *"version": "\(.*\)",$/\1/p' \
  "$web_tests/package-lock.json")
if [ "$axe_installed" != "$axe_pinned" ]; then
  if ! command -v npm >/dev/null; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq npm
  fi
  echo "Installing axe-core $axe_pinned for the browser tests"
  npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi
