#!/usr/bin/env bash
# Checks the built core library: it may call only the platform services and
# the memory helpers a compiler emits, and it may hold no static constructor.
set -euo pipefail
library=$1
allowed='^(Dos(PutChar|GetKey|GetKeyBreak|Create|Close|Write|EndPrintJob|Exit|DeviceInfo)|CommandTail|Bios(CursorShape|SetCursor|GetCursor|ClearWindow|PutCharAttr|PutChar|Border|EgaInfo|Equipment|VideoMode|Blink)|VideoMemory(Write|Read|WriteText|FillCells)|RetraceStatus|ModeControl|memcpy|memset|memmove|memcmp)$'
status=0
symbols() { nm "$@" -C --format=just-symbols "$library" | sed 's/(.*//' | sort -u; }
# What one object of the library leaves open and none of the others defines.
undefined=$(comm -23 <(symbols -u) <(symbols --defined-only))
for symbol in $undefined; do
  if ! [[ $symbol =~ $allowed ]]; then
    echo "core calls outside the platform: $symbol"
    status=1
  fi
done
if objdump -h "$library" | grep -E '\.(init_array|ctors)' >/dev/null; then
  echo "core has static constructors"
  status=1
fi
[ $status -eq 0 ] && echo "core is freestanding"
exit $status
