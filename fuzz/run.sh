#!/usr/bin/env bash
# Builds the libFuzzer targets into BUILD_DIR and runs each for a bounded time.
#   fuzz/run.sh BUILD_DIR [TARGET...]
# ZORVA_FUZZ_SECONDS sets the time per target (30 by default). Corpora and crash files are kept in
# BUILD_DIR/fuzz-corpus and BUILD_DIR/fuzz-artifacts. Exits non-zero when any target fails.
set -uo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [TARGET...]" >&2
    exit 2
fi
build=$1
shift
seconds=${ZORVA_FUZZ_SECONDS:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scanners fuzz_blocks fuzz_records fuzz_profile fuzz_command fuzz_typed_name)

# Longest input per target: a few records' worth for the scanners, whole small files for the rest.
max_len_of() {
    case $1 in
    fuzz_scanners | fuzz_blocks) echo 1024 ;;
    fuzz_records) echo 65536 ;;
    fuzz_profile) echo 8192 ;;
    fuzz_command) echo 256 ;;
    fuzz_typed_name) echo 12288 ;;
    *) echo 4096 ;;
    esac
}

cmake -S "$root" -B "$build" -G Ninja -DZORVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ || exit 1
ninja -C "$build" -j2 "${targets[@]}" || exit 1

failed=()
for target in "${targets[@]}"; do
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts
    mkdir -p "$corpus" "$artifacts"
    options=(-max_total_time="$seconds" -max_len="$(max_len_of "$target")" -timeout=10 -rss_limit_mb=2048
             -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
    dict=$root/fuzz/${target#fuzz_}.dict
    [ -f "$dict" ] && options+=(-dict="$dict")
    echo "== $target: ${seconds}s"
    if "$build/fuzz/$target" "${options[@]}" "$corpus"; then
        echo "== $target: no crash"
    else
        echo "== $target: FAILED (see $artifacts)"
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets failed: ${failed[*]}"
    exit 1
fi
echo "all fuzz targets ran without a crash"
