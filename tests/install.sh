#!/usr/bin/env bash
# Installs Zorva from a build directory into a temporary prefix and checks what a desktop gets: every
# installed file, the desktop entry and AppStream metadata as their validators see them, the installed
# program drawing with its own face from outside the source tree, a launch through the desktop entry
# with an awkward file name, --help and --version without a display, and the Debian package.
# Usage: tests/install.sh [build-dir]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "install test: $*" >&2
  exit 1
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
app_id=$(cache ZORVA_APP_ID)
version=$(cache CMAKE_PROJECT_VERSION)
[ -n "$app_id" ] && [ -n "$version" ] || fail "$build is no configured build directory"

echo "-- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
sizes=(16 32 48 64 128 256)
installed=(bin/zorva "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
           share/icons/hicolor/scalable/apps/zorva.svg share/man/man1/zorva.1 share/doc/zorva/OFL.txt)
for size in "${sizes[@]}"; do
  installed+=("share/icons/hicolor/${size}x${size}/apps/zorva.png")
done
for file in "${installed[@]}"; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
  echo "   $file"
done
[ -x "$prefix/bin/zorva" ] || fail "bin/zorva is not executable"
for size in "${sizes[@]}"; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/zorva.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
identify "$prefix/share/icons/hicolor/scalable/apps/zorva.svg" >/dev/null || fail "the SVG icon does not render"

echo "-- desktop-file-validate, appstreamcli validate --no-net, the manual page"
desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
warnings=$(groff -man -t -ww -z "$prefix/share/man/man1/zorva.1" 2>&1)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"

# Everything below runs from a folder outside the source tree, with a user profile of its own.
run=$work/run
mkdir -p "$run/shipped" "$run/fallback/zorva"
cd "$run"
export QT_QPA_PLATFORM=offscreen
snapshot() { # config-dir picture words...
  local config=$1 picture=$2
  shift 2
  XDG_CONFIG_HOME=$config ZORVA_SNAPSHOT=$picture timeout 60 "$prefix/bin/zorva" "$@"
}

echo "-- the installed program draws a sample with the shipped face"
cp "$top/samples/PARSER.C" "$run/"
out=$(snapshot "$run/shipped" "$run/shipped.png" PARSER.C) || fail "the installed program failed: $out"
[[ "$out" != *"Message box"* ]] || fail "the sample did not open: $out"
# A face the program cannot find is replaced by the fallback face; a shipped face that did not load
# would be replaced the same way, and the two pictures would be equal.
printf '[Zorva]\nFont=str:No Such Face\n' >"$run/fallback/zorva/user-profile.ini"
snapshot "$run/fallback" "$run/fallback.png" PARSER.C >/dev/null || fail "the fallback run failed"
differing=$(compare -metric AE "$run/shipped.png" "$run/fallback.png" null: 2>&1 || true)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "the pictures cannot be compared: $differing"
[ "$differing" -gt 0 ] || fail "the installed program draws with the fallback face"
echo "   $differing pels differ from the fallback face's picture"

echo "-- a desktop-entry launch opens a name with blanks, quotes and non-ASCII bytes"
odd="$run/dir with blanks/it's a \"quoted\" caf"$'\xc3\xa9'" "$'\xe9'".c"
mkdir -p "$(dirname "$odd")"
printf 'int main(void) { return 0; } /* c */\n' >"$odd"
launch() { # file log
  rm -f "$run/launched.png"
  PATH="$prefix/bin:$PATH" XDG_CONFIG_HOME="$run/shipped" ZORVA_SNAPSHOT="$run/launched.png" \
    gio launch "$prefix/share/applications/$app_id.desktop" "$1" >"$2" 2>&1
  for _ in $(seq 1 300); do
    grep -q "Snapshot" "$2" && return 0
    sleep 0.1
  done
  fail "no snapshot from the desktop-entry launch: $(cat "$2")"
}
launch "$odd" "$run/launch.log"
! grep "Message box" "$run/launch.log" || fail "the desktop-entry launch did not open the file"
# The same launch with a name that names no file is reported: the check above can see a failure.
launch "$run/no such file.c" "$run/missing.log"
grep -q "Can not allocate file !" "$run/missing.log" || fail "a missing file was not reported"

echo "-- --help and --version without a display"
# Qt on xcb with no display aborts: these two must answer before the window system starts.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$prefix/bin/zorva" "$@"; }
help=$(nodisplay --help) || fail "--help did not exit 0"
for text in "zorva [file] [/p [profile]]" "INCLUDE" "ZORVA_LPT1" "XDG_CONFIG_HOME"; do
  [[ "$help" == *"$text"* ]] || fail "--help does not mention $text"
done
[ "$(nodisplay --version)" = "zorva $version" ] || fail "--version does not print zorva $version"
if nodisplay --helpx >/dev/null 2>&1; then fail "--helpx ran without a display"; fi
for word in --helpx -; do
  out=$(snapshot "$run/shipped" "$run/unknown.png" "$word") || fail "'$word' failed: $out"
  [[ "$out" == *"Can not allocate file !"* ]] || fail "'$word' is not taken as a file name: $out"
done

echo "-- cpack -G DEB"
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/zorva_"$version"_*.deb)
info=$(dpkg-deb --info "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "   Depends: $depends"
for package in libqt6widgets6 libstdc++6 qt6-qpa-plugins; do
  [[ "$depends" == *"$package"* ]] || fail "the package does not depend on $package"
done
contents=$(dpkg-deb --contents "$deb")
for file in "${installed[@]}"; do
  [[ "$contents" == *"./usr/$file"* ]] || fail "the package lacks /usr/$file"
done
echo "-- install checks passed"
