#!/usr/bin/env bash
# The SHA-256 sums of every file a map run writes, for a set of clocks,
# marker arguments and lists, as a table; with --check, the table made by
# the binary given compared with the recorded one (sums.txt beside this).
#
#   sums.sh LOKATOR_BINARY > sums.txt     records (msort is taken from beside it)
#   sums.sh --check LOKATOR_BINARY        compares, names every row that differs
#
# With EMULATOR set (a command and its arguments, such as the Windows
# build's Wine), the binary runs under it.
#
# The table was made by the landed lokator: a change to the map's files is a
# deliberate one only when the new table is committed with it and reviewed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
[ $# = 1 ] || { echo "usage: sums.sh [--check] LOKATOR_BINARY" >&2; exit 2; }
lokator=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
[ -x "$lokator" ] || { echo "no lokator at $1" >&2; exit 2; }
read -r -a emulator <<<"${EMULATOR:-}"

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-map-sums-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$repo"/data/LOKATOR.DAT "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$repo"/data/LISTE.TXT .
PATH=$(dirname "$lokator"):$PATH "${emulator[@]}" "$lokator" LISTE.TXT create >create.log 2>&1 ||
    { echo "create failed: $(tail -3 create.log)" >&2; exit 1; }
# Every code once, and 1,500 lines spread over the table in a shuffled order.
awk '{ printf "%s Ort %d\r\n", substr($0, 1, 5), NR }' LOKATOR.PLZ >ALL.TXT
awk '{ code[NR - 1] = substr($0, 1, 5) }
     END { for (i = 0; i < 1500; ++i) printf "%s Kunde %d\r\n", code[(i * 7919) % NR], i + 1 }' LOKATOR.PLZ >K1500.TXT

# clock, list and marker argument of every run; the long list only where it is quick.
runs=()
for clock in 0 4523100 8639999; do
    for marker in '{1,1}' '{4,2}' '{8,3}' '{30,1}'; do runs+=("$clock K1500.TXT $marker"); done
    runs+=("$clock LISTE.TXT {4,2}")
done
runs+=("4523100 ALL.TXT {1,1}" "4523100 ALL.TXT {4,2}" "4523100 K1500.TXT -")

table=$work/table.txt
for run in "${runs[@]}"; do
    read -r clock list marker <<<"$run"
    rm -f LOKATOR.BMP LOKATOR.PMP LOKATOR.MAP LOKATOR2.MAP LOKATOR.KOO LOKATOR.PRI
    args=("$list" KARTE)
    [ "$marker" = - ] || args+=("$marker")
    LOKATOR_TIME=$clock "${emulator[@]}" "$lokator" "${args[@]}" >run.log 2>&1 ||
        { echo "lokator ${args[*]} failed: $(tail -3 run.log)" >&2; exit 1; }
    for f in LOKATOR.BMP LOKATOR.PMP LOKATOR.MAP LOKATOR2.MAP LOKATOR.KOO LOKATOR.PRI; do
        printf '%-7s %-10s %-6s %-12s %s\n' "$clock" "$list" "$marker" "$f" "$(sha256sum <"$f" | cut -c1-64)"
    done
done >"$table"

if [ "$check" = 0 ]; then
    cat "$table"
    exit 0
fi
if ! diff -u "$here/sums.txt" "$table" >diff.txt; then
    echo "map files differ from the recorded ones (- recorded, + this build):" >&2
    grep '^[-+][0-9]' diff.txt >&2
    echo "after a deliberate change: bash tests/map_outputs/sums.sh path/to/lokator > tests/map_outputs/sums.txt" >&2
    exit 1
fi
echo "all $(wc -l <"$table") sums as recorded"
