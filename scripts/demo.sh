#!/usr/bin/env bash
# Builds Inkpost and runs it in this terminal: on the local demo board
# (made in ./demo when missing), or in the board directory given.
# Installs only what the door needs; ./scripts/test.sh installs the rest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh" door
echo "Configuring the build in $top/build ..."
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINKPOST_TESTS=OFF >/dev/null
echo "Building inkpost and inkpost-setup (the first build takes a minute or two) ..."
cmake --build "$top/build" -j"$(nproc)" --target inkpost inkpost-setup
board=${1:-$top/demo}
if [ $# -eq 0 ] && [ ! -f "$board/DOOR.CNF" ]; then
  "$top/build/inkpost-setup" demo "$board"
fi
shift $(( $# > 0 ? 1 : 0 ))
cd "$board"
exec "$top/build/inkpost" "$@"
