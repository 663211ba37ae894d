#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz (coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, the toolkit included) and runs each for a bounded time over a
# fresh copy of tools/fuzz/corpus. Fails on any crash, sanitizer report, leak or input that
# runs too long; what libFuzzer found is left in build-fuzz/fuzz/.
#   scripts/fuzz.sh [seconds per target]   (default 60)
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${1:-60}
. "$top/scripts/phases.sh"
phases_begin
trap phases_print EXIT

# The fuzz targets alone: scripts/clang-check.sh takes the programs and tools through clang.
phase "fuzz build" env CC=clang CXX=clang++ RUVUDADUD_BUILD_TARGETS="framing-fuzz upload-fuzz" "$top/scripts/setup.sh" "$build" -DRUVUDADUD_FUZZ=ON -DRUVUDADUD_BUILD_TESTS=OFF

export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"

failed=()

# run_target name [libFuzzer options...]: fails when libFuzzer found something.
run_target()
{
    local name=$1
    shift
    local out="$build/fuzz/$name"

    rm -rf "$out"
    mkdir -p "$out/corpus" "$out/findings"
    cp "$top"/tools/fuzz/corpus/* "$out/corpus/"

    echo "fuzz: $name for $seconds s (log: $out/log.txt)"

    # -timeout stops an input that never ends (the upload target also bounds each pass itself).
    if "$build/$name" "$out/corpus" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
           -artifact_prefix="$out/findings/" "$@" >"$out/log.txt" 2>&1; then
        grep -E '^#[0-9]+[[:space:]]+DONE' "$out/log.txt" | tail -n 1 || true
        grep -E '^stat::number_of_executed_units' "$out/log.txt" || true
    else
        echo "fuzz: $name FAILED; the input is in $out/findings/" >&2
        grep -E -A 30 '^(==[0-9]+==ERROR|.*runtime error|upload fuzz|framing fuzz)' "$out/log.txt" | head -n 40 >&2 || tail -n 40 "$out/log.txt" >&2
        return 1
    fi
}

phase "fuzz framing-fuzz" run_target framing-fuzz || failed+=(framing-fuzz)
phase "fuzz upload-fuzz" run_target upload-fuzz -max_len=48 || failed+=(upload-fuzz)

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]}" >&2
    exit 1
fi

echo "fuzz: no findings"
