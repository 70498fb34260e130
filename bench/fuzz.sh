#!/usr/bin/env bash
# Runs every fuzz target for a long while, all at once (one core each), and
# reports the executions of each. The corpus each one grows is kept in
# build-fuzz/corpus/<target>, so a later run goes on from there.
#
# Usage: bench/fuzz.sh [SECONDS per target, default 600] [TARGET...]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
FUZZ_CORPUS=${FUZZ_CORPUS:-$repo/build-fuzz/corpus} exec bash "$repo/scripts/fuzz.sh" "$seconds" "$@"
