#!/usr/bin/env bash
# The quick start as a new user runs it, with a work and a build folder of
# its own; then everything the install test does, from the folder it built.
#   quickstart_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lokator-quickstart-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
bash "$here/../../scripts/quickstart.sh" "$tmp/work" "$tmp/build" >"$tmp/quickstart.log" 2>&1 ||
    fail "quick start: $(tail -20 "$tmp/quickstart.log")"
[ -s "$tmp/work/karte.html" ] && [ -s "$tmp/work/LOKATOR.KOO" ] || fail "the quick start made no page"
bash "$here/install_test.sh" "$tmp/build"
