#!/usr/bin/env bash
# Times lokator-daten on the whole bundled export (data/geonames-DE.txt,
# 16,477 lines), as the text and packed as DE.zip: making LOKATOR.DAT and
# LOKATOR.BUL, create in its own folder, and the changes against the base
# data in use (here the same data, so none). Reports the best wall time and
# the peak memory of the tree (GNU time's %M).
#
# Usage: bench/daten.sh [BUILD_DIR] (default ./build)
# Environment: REPEAT=5 (best wall time of).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
daten=$build/lokator-daten
repeat=${REPEAT:-5}
[ -x "$daten" ] || { echo "no lokator-daten in $build" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-daten-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$repo/data/geonames-DE.txt" "$work/DE.txt"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED).write(sys.argv[2], "DE.txt")' \
    "$work/DE.zip" "$work/DE.txt"
cp "$repo/data/LOKATOR.BRD" "$work/"
(cd "$work" && "$daten" --uebernehmen DE.txt >/dev/null) || { echo "lokator-daten failed" >&2; exit 1; }

for export in DE.txt DE.zip; do
    best="" peak=0
    for _ in $(seq "$repeat"); do
        (cd "$work" && /usr/bin/time -o time.log -f '%e %M' "$daten" "$export" >console.log 2>&1) ||
            { echo "lokator-daten $export failed:" >&2; cat "$work/console.log" >&2; exit 1; }
        read -r t m <"$work/time.log"
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    grep -q '^Neue PLZ: 0$' "$work/console.log" || { echo "changes where there are none" >&2; exit 1; }
    printf 'lokator-daten %-6s %6d lines  %5.2f s  peak %6d KiB\n' "$export" "$(wc -l <"$work/DE.txt")" "$best" "$peak"
done
