#!/usr/bin/env bash
# What a packager and a distribution do with the sources, tried for real,
# after the test command has built and tested build/, a Release build with
# Debian's own flags (scripts/release-flags.sh), warnings as errors:
#   - the programs built with nothing but the compilers, CMake, pkg-config,
#     unibilium and zlib: every other dependency hidden from CMake, the web
#     page's tools too, so that vadazud-gen comes without --html;
#   - the test suite built without any of its optional parts: each of its
#     tests one that the full build in build/ has (the test command has run
#     them there), so that none is run twice;
#   - the Debian package built from a copy of the sources with nocheck,
#     checked by lintian, extracted and run: the manual headless, and
#     vadazud-gen on a text;
#   - the version the same in CMake, the programs and debian/changelog.
# Build folders: build-minimal, build-partial.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package-test: $*" >&2
  exit 1
}
# Runs a command with its output in $work/NAME.log, shown only if it fails.
quietly() {
  local log=$work/$1.log
  shift
  "$@" >"$log" 2>&1 || {
    tail -60 "$log"
    fail "failed: $*"
  }
}
# Runs a viewer headless, with no terminal anywhere and no keys, its standard
# output in $work/NAME; fails unless it ends with STATUS.
headless() {
  local name=$1 status=$2
  shift 2
  local ended=0
  setsid -w "$@" </dev/null >"$work/$name" 2>"$work/$name.err" || ended=$?
  [ "$ended" -eq "$status" ] || fail "$* ended with $ended, not $status: $(cat "$work/$name.err")"
}
# Configures and builds build-NAME with pkg-config knowing only the files in
# $work/pkgconfig and CMake's further options, and checks that CMake left out
# the parts given (one a line, in C order), each once. In Release with
# Debian's flags, as the other builds, so that what they compile alike comes
# from the cache.
build_without() {
  local name=$1 expected=$2
  shift 2
  rm -rf "build-$name"
  (
    . scripts/release-flags.sh
    PKG_CONFIG_LIBDIR=$work/pkgconfig PKG_CONFIG_PATH='' quietly "$name" \
      cmake -S . -B "build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
  )
  [ "$(grep -o 'Left out: [^,]*' "$work/$name.log" | LC_ALL=C sort)" = "$expected" ] ||
    fail "build-$name does not leave out what is missing, each once: $(grep 'Left out' "$work/$name.log")"
  quietly "$name-build" cmake --build "build-$name" -j"$jobs"
}

[ -e build/CTestTestfile.cmake ] ||
  fail "build/ has no tests: scripts/test.sh builds and runs them there first"

echo "== Only the programs' dependencies"
# pkg-config knows unibilium alone (libvterm and Unicorn are looked for that
# way); CMake is told to find none of the other dependencies.
hidden=()
for name in GTest DOSBox Xvfb Xterm Xdotool Tmux ImageMagick Node Chromium Selenium benchmark; do
  hidden+=("-DCMAKE_DISABLE_FIND_PACKAGE_$name=ON")
done
mkdir "$work/pkgconfig"
cp "$(pkg-config --variable=pcfiledir unibilium)/unibilium.pc" "$work/pkgconfig/"
build_without minimal $'Left out: the benchmarks\nLeft out: the tests\nLeft out: the web page (vadazud-gen --html)' \
  "${hidden[@]}" -DCMAKE_DISABLE_FIND_PACKAGE_WasmTools=ON
[ ! -e build-minimal/tests ] || fail "the minimal build has tests"
headless minimal-pages 0 build-minimal/vadazud /s
grep -aq "User manual of the vadazud viewer" "$work/minimal-pages" ||
  fail "the minimal build's manual does not show its first page"
echo "a line" >"$work/line.txt"
headless minimal-html 1 build-minimal/vadazud-gen --html "$work/line.txt" "$work/line.html"
grep -q "built without its web page" "$work/minimal-html.err" && [ ! -e "$work/line.html" ] ||
  fail "the minimal build's vadazud-gen does not refuse --html plainly"

echo "== The tests without any of their optional parts"
# pkg-config knows libvterm now too, but not Unicorn; GoogleTest is found.
cp "$(pkg-config --variable=pcfiledir vterm)/vterm.pc" "$work/pkgconfig/"
build_without partial "Left out: the DOS program's tests in DOSBox
Left out: the DOS program's tests under Unicorn
Left out: the WebAssembly viewer's tests under Node
Left out: the benchmarks
Left out: the viewer's tests in a real xterm
Left out: the viewer's tests in tmux
Left out: the web page's tests in headless Chromium" "${hidden[@]:1}"
# A test's name as ctest lists it, less the parameter value that some names
# show after "  # GetParam() = " (bytes of that run's memory).
test_names() {
  ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/  # GetParam() = .*//' |
    LC_ALL=C sort
}
full=$(test_names build)
partial=$(test_names build-partial)
extra=$(LC_ALL=C comm -23 <(echo "$partial") <(echo "$full"))
[ -z "$extra" ] || fail "build-partial has tests that build/ lacks: $extra"
echo "$(echo "$partial" | wc -l) tests built, each one of build/'s $(echo "$full" | wc -l)"

echo "== The Debian package"
version=$(build/vadazud-gen --version | sed 's/^vadazud-gen //')
[ "$(dpkg-parsechangelog -S Version)" = "$version" ] ||
  fail "debian/changelog gives $(dpkg-parsechangelog -S Version), CMake's project() $version"
# From a copy of the sources, as a fresh clone has them: the build leaves its
# files beside the sources and the package one folder up.
mkdir "$work/source"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$work/source"
(cd "$work/source" &&
  DEB_BUILD_OPTIONS="nocheck parallel=$jobs" quietly package dpkg-buildpackage -us -uc -b)
deb=$(ls "$work"/vadazud_"$version"_*.deb)
# Every tag lintian gives is shown; an error or a warning fails.
lintian --fail-on error,warning --info "$work"/vadazud_"$version"_*.changes >"$work/lintian.log" 2>&1 ||
  lintian_failed=1
grep -v '^running with root privileges' "$work/lintian.log" || true
[ -z "${lintian_failed:-}" ] || fail "lintian reports errors or warnings"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/vadazud usr/bin/vadazud-gen usr/share/man/man1/vadazud.1.gz \
  usr/share/man/man1/vadazud-gen.1.gz usr/share/doc/vadazud/copyright \
  usr/share/doc/vadazud/guide.txt.gz usr/share/doc/vadazud/README.md.gz; do
  [ -e "$root/$file" ] || fail "the package lacks /$file"
done
scripts/check-man.sh "$root"/usr/share/man/man1/*.1.gz
# The manual, stripped by dh_strip, shows the pages the build's own does.
headless pages 0 "$root/usr/bin/vadazud" /s
headless built-pages 0 build/vadazud /s
cmp -s "$work/pages" "$work/built-pages" || fail "the packaged manual shows other pages"
headless usage 1 "$root/usr/bin/vadazud" /x
grep -aq "vadazud-gen $version " "$work/usage" ||
  fail "the packaged viewer does not give version $version"
[ "$("$root/usr/bin/vadazud-gen" --version)" = "vadazud-gen $version" ] ||
  fail "the packaged vadazud-gen does not give version $version"
printf 'A note made by the packaged vadazud-gen.\nSecond line.\n' >"$work/note.txt"
"$root/usr/bin/vadazud-gen" "$work/note.txt" "$work/note"
headless note-pages 0 "$work/note" /s
grep -aq "A note made by the packaged vadazud-gen." "$work/note-pages" ||
  fail "the viewer made by the packaged vadazud-gen does not show its text"
echo "package-test: $(basename "$deb") built, lintian clean, extracted and run"
