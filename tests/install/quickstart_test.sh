#!/usr/bin/env bash
# The quick start as a new user runs it, with a work and a build folder of
# its own; then an install from the folder it built, used from elsewhere.
#   quickstart_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lokator-quickstart-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
bash "$here/../../scripts/quickstart.sh" "$tmp/work" "$tmp/build" >"$tmp/quickstart.log" 2>&1 ||
    fail "quick start: $(tail -20 "$tmp/quickstart.log")"
[ -s "$tmp/work/index.html" ] && [ -s "$tmp/work/karte.html" ] && [ -s "$tmp/work/LOKATOR.KOO" ] ||
    fail "the quick start made no page"
cmake --install "$tmp/build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 || fail "install: $(cat "$tmp/install.log")"
mkdir "$tmp/own"
cd "$tmp/own"
printf '10117 Berlin\n' >meine.txt
"$tmp/prefix/bin/lokator" meine.txt KARTE '{4,2}' >map.log 2>&1 || fail "the installed lokator: $(cat map.log)"
"$tmp/prefix/bin/lokator-seite" >seite.log 2>&1 || fail "the installed lokator-seite: $(cat seite.log)"
[ -s index.html ] || fail "no page from the install of the quick start"
echo "quick start and its install: ok"
