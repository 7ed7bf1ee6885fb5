#!/usr/bin/env bash
# scripts/check-layers passes on the tree, and fails on a copy of it where
# records/ includes core/, common/ includes a system header, or a door/ file
# includes one of a rung above its own.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
check="$top/scripts/check-layers"
"$check" "$top/src"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fails_with() {  # planted file, its line, the break expected in the output
  rm -rf "$scratch/src" && cp -r "$top/src" "$scratch/src"
  mkdir -p "$(dirname "$scratch/src/$1")"
  printf '%s\n' "$2" >"$scratch/src/$1"
  if out=$("$check" "$scratch/src"); then
    echo "FAIL: check-layers passed with $1: $2"
    exit 1
  fi
  grep -qF "$3" <<<"$out" || { echo "FAIL: for $1 it said: $out"; exit 1; }
}
# Like fails_with, but the line is added to a file of the tree.
fails_with_added() {
  rm -rf "$scratch/src" && cp -r "$top/src" "$scratch/src"
  printf '%s\n' "$2" >>"$scratch/src/$1"
  if out=$("$check" "$scratch/src"); then
    echo "FAIL: check-layers passed with $1 given: $2"
    exit 1
  fi
  grep -qF "$3" <<<"$out" || { echo "FAIL: for $1 it said: $out"; exit 1; }
}
fails_with records/planted.cpp '#include "core/program.h"' \
  'records/planted.cpp:1: records/ may not include core/ ("core/program.h")'
fails_with common/planted.h '#include <unistd.h>' \
  'common/planted.h:1: <unistd.h>: system headers belong to platform/linux/'
fails_with platform/planted.cpp '#include "platform/linux/dos_files.h"' \
  'platform/ may not include platform/linux/'
fails_with unmapped/planted.cpp '' 'unmapped/planted.cpp: its folder has no row in the code map'
lines=$(wc -l <"$top/src/door/serial.cpp")
fails_with_added door/serial.cpp '#include "door/output.h"' \
  "door/serial.cpp:$((lines + 1)): door/ rung 2 may not include rung 3 (\"door/output.h\")"
fails_with door/planted.cpp '' "door/planted.cpp: it has no rung in the code map's door/ table"
echo "check-layers: passes on the tree, fails on each planted break"
