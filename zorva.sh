#!/usr/bin/env bash
# Builds Zorva and runs it. With arguments they are Zorva's own ([file] [/p [profile]]), and names are
# taken from the directory this script was run from; without any it opens the sample PARSER.C, with
# the sample include files on INCLUDE.
# Without a display it runs offscreen and writes a picture of the main window (ZORVA_SNAPSHOT).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build" zorva
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  # Made absolute here: the sample run below changes directory first.
  export ZORVA_SNAPSHOT="$(realpath -m "${ZORVA_SNAPSHOT:-$top/build/zorva-snapshot.png}")"
fi
if [ $# -eq 0 ]; then
  # From inside samples/, so the title reads PARSER.C.
  cd "$top/samples"
  export INCLUDE="$top/samples/include"
  exec "$top/build/zorva" PARSER.C
fi
exec "$top/build/zorva" "$@"
