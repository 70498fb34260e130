#!/usr/bin/env bash
# Builds in Release and runs every test. With --sanitize: the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its own.
# LOKATOR_WERROR=ON in the environment (as .ci/run sets it) makes every
# warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=Release -DLOKATOR_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOKATOR_SANITIZE=ON -DLOKATOR_TESTS=ON)
fi
flags+=(-DLOKATOR_WERROR="${LOKATOR_WERROR:-OFF}")
jobs=$(nproc)
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The leak sanitizer's suppressions come with each test (tests/CMakeLists.txt).
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs"
