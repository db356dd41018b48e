#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing
# when they are all there already.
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
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
