#!/usr/bin/env bash
# Times a map run with {4,2} on every code of the bundled table (one input
# line per code), and the grid of the marker placement against the plain
# scan over all earlier markers, both on the same fixed clock.
#
# Usage: bench/map.sh [BUILD_DIR] (default ./build; lokator and the target
#        lokator-marker-bench are built there)
# Environment: LOKATOR_TIME (default 4523100), SCAN_SECONDS=60 (the plain scan
#              gets the largest prefix it finishes within that), KEEP=1.
# Goals: the whole run under 5 s with peak memory under 32 MiB (32768 KiB);
# the grid at least 20 times faster than the plain scan, with the same places.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
export LOKATOR_TIME=${LOKATOR_TIME:-4523100}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
cmake --build "$build" --target lokator msort lokator-marker-bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-map-bench-XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
cp "$repo"/data/LOKATOR.DAT "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$repo"/data/LISTE.TXT .
"$build"/lokator LISTE.TXT create >create.log 2>&1
mawk '{ printf "%s Ort %d\r\n", substr($0, 1, 5), NR }' LOKATOR.PLZ >ALL.TXT
echo "input list: $(wc -l <ALL.TXT) lines, one per code of the table"

/usr/bin/time -f "%e %M" -o time.txt "$build"/lokator ALL.TXT KARTE '{4,2}' >map.log 2>&1
read -r seconds kib <time.txt
for f in LOKATOR.BMP LOKATOR.MAP LOKATOR2.MAP LOKATOR.PMP LOKATOR.KOO; do
    [ -s "$f" ] || { echo "missing $f" >&2; exit 1; }
done
tail -c 8 LOKATOR.MAP | grep -q '</map>' || { echo "LOKATOR.MAP has no closing line" >&2; exit 1; }
echo "lokator ALL.TXT KARTE '{4,2}': ${seconds} s, peak ${kib} KiB (goal: under 5 s and 32768 KiB)"

"$build"/lokator ALL.TXT >/dev/null 2>&1  # LOKATOR.KOO with the coordinates of every code
"$build"/lokator-marker-bench LOKATOR.KOO "${SCAN_SECONDS:-60}"
echo "goal: the grid at least 20 times faster, the same places"
