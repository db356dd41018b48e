#!/usr/bin/env bash
# Formats each man page given as man shows it, and fails on any warning of
# groff's (an unknown macro or escape, a line it cannot break, ...).
set -euo pipefail
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    status=1
  fi
done
[ $status -eq 0 ] && echo "man pages format without a warning"
exit $status
