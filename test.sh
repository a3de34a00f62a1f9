#!/usr/bin/env bash
# The whole test suite: a normal build, an address+undefined sanitizer build, a thread sanitizer build
# of the kernel calls (a large read is shared among threads), and the fuzz targets (clang, libFuzzer)
# run for a bounded time each (ZORVA_FUZZ_SECONDS, default 30).
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

echo "== normal build"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$top/build"
ctest --test-dir "$top/build" --output-on-failure

echo "== end to end, on a virtual X server"
timeout 300 "$top/tests/e2e.sh" "$top/build/zorva"

echo "== install, desktop entry, metadata and Debian package"
"$top/tests/install.sh" "$top/build"

echo "== sanitizer build (address, undefined)"
cmake -S "$top" -B "$top/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVA_SANITIZE=ON -DZORVA_BENCH=OFF >/dev/null
ninja -C "$top/build-sanitize"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$top/build-sanitize" --output-on-failure
echo "== a short soak under the sanitizers (the long one: build/tests/zorva_soak)"
"$top/build-sanitize/tests/zorva_soak" 200 100

echo "== thread sanitizer build (the kernel calls; the toolkit is not instrumented, so no window tests)"
cmake -S "$top" -B "$top/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVA_TSAN=ON -DZORVA_BENCH=OFF >/dev/null
ninja -C "$top/build-tsan" zorva_kernel_tests
TSAN_OPTIONS="halt_on_error=1" ctest --test-dir "$top/build-tsan" -R '^kernel$' --output-on-failure

echo "== fuzz targets"
"$top/fuzz/run.sh" "$top/build-fuzz"
echo "== all tests passed"
