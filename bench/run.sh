#!/usr/bin/env bash
# Rebuilds the benchmarks in release form (build-bench), runs them all and
# rewrites the figures section of README.md, between its figures markers
# (appended as a section of its own when README.md has none).
#
#   bench/run.sh [RUNS]      RUNS: whole-program runs of each program (41)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-41}
jobs=${JOBS:-$(nproc)}
build="build-bench"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target core_bench pty_bench floor vadazud-gen manual_image vadazud-dos-figures

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- The core on the emulated PC ---------------------------------------------
echo "core benchmarks" >&2
"$build"/core_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv >"$work/core.csv" 2>/dev/null
core_table=$(awk -F, '
  function show(ns) {
    if (ns < 1000) return sprintf("%.0f ns", ns)
    if (ns < 1e6) return sprintf("%.1f µs", ns / 1e3)
    return sprintf("%.2f ms", ns / 1e6)
  }
  function ns(value, unit) {
    if (unit == "us") return value * 1e3
    if (unit == "ms") return value * 1e6
    if (unit == "s") return value * 1e9
    return value
  }
  $1 ~ /_median"?$/ {
    name = $1; gsub(/"|_median/, "", name)
    time[name] = ns($3, $5); items[name] = $7
  }
  END {
    print "| The core on the emulated PC, a document of 6,144 lines of 80 characters | Time (median of 5) |"
    print "|---|---|"
    print "| `DrawPage` of a full page | " show(time["BM_DrawPageFull"]) " |"
    print "| `LocateLine` of the last line | " show(time["BM_LocateLastLine"]) " |"
    print "| A failing find across the document | " show(time["BM_FailingFind"]) " |"
    print "| One PgDn, paging from the first page to the last | " show(1e9 / items["BM_PageDownThrough"]) " |"
  }' "$work/core.csv")

# ---- Whole programs in a pseudo-terminal, beside less ---------------------------
# Every line begins with its number, so that a screen tells which lines it shows.
echo "whole programs, $runs runs each" >&2
awk 'BEGIN {
  words = "the quick brown fox jumps over the lazy dog while the viewer pages through every line of text"
  for (i = 0; i < 6144; i++) printf "%05d %s\n", i, substr(words, 1 + (i * 7) % 30, 20 + (i * 13) % 53)
}' >"$work/text.txt"
"$build"/vadazud-gen "$work/text.txt" "$work/viewer" 2>/dev/null
pty_table=$("$build"/pty_bench "$runs" "$build"/floor docs/guide.txt "$build"/vadazud \
  "$work/text.txt" "$work/viewer")

# ---- The smallest viewer -------------------------------------------------------------
printf 'One line.\n' >"$work/one.txt"
"$build"/vadazud-gen "$work/one.txt" "$work/one" 2>/dev/null
# The size with its thousands apart.
one_size=$(stat -c %s "$work/one" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta')
one_libraries=$(ldd "$work/one" | awk '$1 !~ /^linux-vdso/ && $1 !~ /ld-linux/ { print $1 }' |
  paste -sd, - | sed 's/,/, /g')
viewer_figure="- A viewer of one line (\`vadazud-gen\` of a text of one line): $one_size bytes; the libraries it loads: $one_libraries"

# ---- The DOS program ---------------------------------------------------------
# Size and instruction counts of build/VADAZUD.EXE under the tests' CPU emulator.
echo "DOS program" >&2
dos_figures=$("$build"/vadazud-dos-figures)

# ---- The web page --------------------------------------------------------------
# Sizes of pages vadazud-gen --html makes, and the manual's page in headless Chromium.
echo "web page" >&2
"$build"/vadazud-gen --html docs/guide.txt "$work/manual.html"
echo "one line" >"$work/line.txt"
"$build"/vadazud-gen --html "$work/line.txt" "$work/line.html"
web_figures=$(/usr/bin/python3 bench/web_figures.py "$work/manual.html" "$work/line.html" \
  "$build/vadazud.wasm" "$runs")

# ---- README.md ------------------------------------------------------------------
cores=$(nproc)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
{
  echo "<!-- figures:begin -->"
  echo "Measured $(date -u +%Y-%m-%d) on $cores cores ($cpu) by \`bench/run.sh\`; run it again to"
  echo "rebuild the benchmarks and rewrite this section."
  echo
  echo "$core_table"
  echo
  echo "$pty_table"
  echo
  echo "$viewer_figure"
  echo "$dos_figures"
  echo "$web_figures"
  echo "<!-- figures:end -->"
} >"$work/figures.md"

if ! grep -q '<!-- figures:begin -->' README.md 2>/dev/null; then
  printf '\n## Figures\n\n<!-- figures:begin -->\n<!-- figures:end -->\n' >>README.md
fi
awk -v figures="$work/figures.md" '
  /<!-- figures:begin -->/ { while ((getline line < figures) > 0) print line; skipping = 1; next }
  /<!-- figures:end -->/ { skipping = 0; next }
  !skipping' README.md >"$work/README.md"
cp "$work/README.md" README.md
echo "README.md figures rewritten" >&2
