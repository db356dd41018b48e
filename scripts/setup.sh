#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and the npm
# package the browser tests do; does nothing when they are all there already.
set -euo pipefail
packages=(build-essential cmake libgtest-dev libbenchmark-dev clang-format
          # no test uses it, but GTest's CMake package names its library
          libgmock-dev
          libunibilium-dev libvterm-dev libunicorn-dev dosbox clang libclang-rt-14-dev less tmux
          pkg-config zlib1g-dev libicu-dev locales lld binaryen nodejs chromium chromium-driver
          # the web page's C and C++ libraries for wasm32
          wasi-libc libc++-dev-wasm32 libclang-rt-14-dev-wasm32
          python3-selenium
          # scripts/package-test.sh: the Debian package, lintian, the man pages' check
          debhelper lintian man-db groff
          # the tests that send a signal at a chosen system call
          strace
          # the xterm tests and scripts/dos-screenshot.sh
          xvfb xdotool imagemagick xterm fonts-dejavu-core)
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
