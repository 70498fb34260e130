#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs them all at once, each
# from its seed corpus in fuzz/corpus/<target>.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  run time per target (default 5); TARGET as in fuzz/TARGET_fuzz.cpp (default all)
# Environment: FUZZ_CORPUS=DIR keeps the corpus each target grows in DIR/<target>
#   (default: a temporary copy of the seeds, removed afterwards).
# Prints the executions of each target. An input that fails is kept in
# build-fuzz/artifacts/<target>/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
seconds=${1:-5}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*_fuzz.cpp; do
        name=${source#fuzz/}
        targets+=("${name%_fuzz.cpp}")
    done
fi

bash scripts/install-deps.sh clang
# The fuzzer's runtime comes with the compiler's runtime libraries.
runtime=$(clang++ --print-runtime-dir 2>/dev/null || true)
if [ ! -e "$runtime/libclang_rt.fuzzer-x86_64.a" ] && [ ! -e "$runtime/libclang_rt.fuzzer.a" ]; then
    major=$(clang++ -dumpversion | cut -d. -f1)
    bash scripts/install-deps.sh "libclang-rt-$major-dev"
fi

build=$repo/build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOKATOR_FUZZ=ON \
    -DLOKATOR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT
corpusRoot=${FUZZ_CORPUS:-$work/corpus}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The page's slide measures its text with cairo, whose font cache keeps
# fontconfig's patterns for the life of the program.
export LSAN_OPTIONS=suppressions=$repo/scripts/lsan-suppressions.txt:print_suppressions=0

for target in "${targets[@]}"; do
    [ -d "fuzz/corpus/$target" ] || { echo "no seed corpus fuzz/corpus/$target" >&2; exit 1; }
    mkdir -p "$corpusRoot/$target" "$build/artifacts/$target"
    for seed in "fuzz/corpus/$target"/*; do
        [ -e "$corpusRoot/$target/${seed##*/}" ] || cp "$seed" "$corpusRoot/$target/"
    done
    # The targets make their own working folders under TMPDIR.
    (cd "$work" && TMPDIR=$work "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -artifact_prefix="$build/artifacts/$target/" \
        "$corpusRoot/$target" >"$work/$target.log" 2>&1; echo $? >"$work/$target.status") &
done
wait

status=0
printf '%-14s %12s %10s  %s\n' target executions per_second result
for target in "${targets[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$target.log" | tail -n 1)
    result=ok
    if [ "$(cat "$work/$target.status")" != 0 ]; then
        result="FAILED (log below, input in build-fuzz/artifacts/$target/)"
        status=1
    fi
    printf '%-14s %12s %10s  %s\n' "$target" "${runs:-?}" "${rate:-?}" "$result"
done
for target in "${targets[@]}"; do
    if [ "$(cat "$work/$target.status")" != 0 ]; then
        echo "== $target"
        tail -n 40 "$work/$target.log"
    fi
done
exit $status
