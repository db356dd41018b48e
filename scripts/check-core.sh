#!/usr/bin/env bash
# Checks the core: its built library may call only the platform services
# (platform/services.def lists them) and the helpers a compiler emits (the
# memory routines, and the stack protector's, which a distribution's
# hardened flags add), and it may hold no static constructor; its folders,
# named in the order they depend on one another, may each include only those
# named before it and the platform's two freestanding headers, so that no
# include cycle can form among them.
#
#   check-core.sh LIBRARY SOURCE_FOLDER FOLDER...
set -euo pipefail
library=$1
sources=$2
shift 2
folders=("$@")
# Each entry of the list starts a line with SERVICE(name, or NORETURN_SERVICE(name,
services=$(sed -n 's/^\(NORETURN_\)\{0,1\}SERVICE(\([A-Za-z0-9_]*\),.*/\2/p' \
  "$sources/platform/services.def" | paste -sd'|')
allowed="^($services|memcpy|memset|memmove|memcmp|__stack_chk_fail|__stack_chk_guard)\$"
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

for ((i = 0; i < ${#folders[@]}; i++)); do
  folder=${folders[i]}
  below=" ${folders[*]:0:i+1} "
  for file in "$sources/$folder"/*; do
    while read -r included; do
      case $included in
        platform/platform.h | platform/scan_codes.h) continue ;;
      esac
      if [[ " ${folders[*]} " != *" ${included%%/*} "* ]]; then
        echo "${file#"$sources"/} includes $included, which is no part of the core"
        status=1
      elif [[ $below != *" ${included%%/*} "* ]]; then
        echo "${file#"$sources"/} includes $included: ${included%%/*} comes after $folder"
        status=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
[ $status -eq 0 ] && echo "core is freestanding, its folders in order: ${folders[*]}"
exit $status
