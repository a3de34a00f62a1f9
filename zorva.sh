#!/usr/bin/env bash
# Builds Zorva and runs it on the bundled samples. Extra arguments replace the default start file.
# Without a display it runs offscreen and writes a picture of the main window (ZORVA_SNAPSHOT).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" zorva
cd "$top/samples"
export INCLUDE="$top/samples/include"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(PARSER.C)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  export ZORVA_SNAPSHOT="${ZORVA_SNAPSHOT:-$top/build/zorva-snapshot.png}"
fi
exec "$top/build/zorva" "${args[@]}"
