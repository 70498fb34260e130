#!/usr/bin/env bash
# Times the marker placement of a map run with {4,2}: on every code of the
# bundled table (one input line per code, 8,308 lines) and on a list of
# 20,000 lines made from the table (each code two or three times, shuffled),
# and checks the grid against the plain scan over all earlier markers.
#
# For each list: moves, seconds and nanoseconds per move of the placement
# alone (lokator-marker-bench, the moves as the markers count them), with the
# fixed clock and with the real one; and the whole
# lokator run with the fixed clock, per move of that same count.
#
# Usage: bench/map.sh [BUILD_DIR] (default ./build; lokator, msort and the
#        target lokator-marker-bench are built there)
# Environment: LOKATOR_TIME (default 4523100), SCAN_SECONDS=60 (the plain scan
#              gets the largest prefix it finishes within that; 0 leaves it
#              out), KEEP=1.
# Goals: at most 8 ns a move with the fixed clock and 10 ns with the real
# one; the whole run of the 8,308 codes under 5 s with peak memory under
# 32 MiB (32768 KiB); the grid at least 20 times faster than the plain scan,
# with the same places.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
export LOKATOR_TIME=${LOKATOR_TIME:-4523100}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
command -v mawk >/dev/null || { echo "needs mawk" >&2; exit 1; }
cmake --build "$build" --target lokator msort lokator-marker-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-map-bench-XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
cp "$repo"/data/LOKATOR.DAT "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$repo"/data/LISTE.TXT .
PATH=$build:$PATH "$build"/lokator LISTE.TXT create >create.log 2>&1
mawk '{ printf "%s Ort %d\r\n", substr($0, 1, 5), NR }' LOKATOR.PLZ >ALL.TXT
# 7919 is prime to the 8,308 codes: the first 8,308 lines are every code once.
mawk '{ code[NR - 1] = substr($0, 1, 5) }
      END { for (i = 0; i < 20000; ++i) printf "%s Kunde %d\r\n", code[(i * 7919) % NR], i + 1 }' LOKATOR.PLZ >K20000.TXT

for list in ALL.TXT K20000.TXT; do
    echo "== $list: $(wc -l <"$list") lines, lokator $list KARTE '{4,2}', LOKATOR_TIME=$LOKATOR_TIME"
    "$build"/lokator "$list" >/dev/null 2>&1  # LOKATOR.KOO with the coordinates of every line
    cp LOKATOR.KOO "${list%.TXT}.KOO"
    "$build"/lokator-marker-bench "${list%.TXT}.KOO" 0 | tee placement.txt
    moves=$(mawk '/fixed clock/ { print $6 }' placement.txt)
    /usr/bin/time -f "%e %M" -o time.txt "$build"/lokator "$list" KARTE '{4,2}' >map.log 2>&1
    read -r seconds kib <time.txt
    for f in LOKATOR.BMP LOKATOR.MAP LOKATOR2.MAP LOKATOR.PMP LOKATOR.KOO; do
        [ -s "$f" ] || { echo "missing $f" >&2; exit 1; }
    done
    tail -c 8 LOKATOR.MAP | grep -q '</map>' || { echo "LOKATOR.MAP has no closing line" >&2; exit 1; }
    mawk -v m="$moves" -v s="$seconds" -v k="$kib" 'BEGIN {
        printf "whole run, fixed clock: %d moves, %.2f s, %.2f ns per move, peak %d KiB\n", m, s, s * 1e9 / m, k }'
done
echo "goals: at most 8 ns a move with the fixed clock, 10 ns with the real one;"
echo "       the run of ALL.TXT under 5 s and 32768 KiB"

if [ "${SCAN_SECONDS:-60}" != 0 ]; then
    "$build"/lokator-marker-bench ALL.KOO "${SCAN_SECONDS:-60}" | grep -v '^placement'
    echo "goal: the grid at least 20 times faster, the same places"
fi
