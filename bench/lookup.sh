#!/usr/bin/env bash
# Times a lookup run without the map on input lists of 100,000, 1,000,000 and
# 10,000,000 lines against the same join done by mawk (table in an array, one
# KOO-like line per input line), and reports time and peak memory.
#
# Usage: bench/lookup.sh [BUILD_DIR] (default ./build)
# Environment: SIZES="100000 1000000 10000000", REPEAT=3 (best of; 10M runs once),
#              KEEP=1 keeps the work folder.
# Goals: lokator at least twice as fast as mawk at 1,000,000 lines, time per
# line about the same at every size, peak memory below 16 MiB (16384 KiB).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
lokator=$build/lokator
sizes=${SIZES:-"100000 1000000 10000000"}
repeat=${REPEAT:-3}
limitKiB=16384

for tool in mawk /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$lokator" ] || { echo "no lokator in $build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-bench-XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"

# The table: built by a create run on the bundled data, or, where the builder
# cannot do that yet, one line per code with the mean of its places.
cp "$repo"/data/LOKATOR.DAT "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$repo"/data/LISTE.TXT .
if "$lokator" LISTE.TXT create >create.log 2>&1 && [ -s LOKATOR.PLZ ]; then
    table="from a create run"
else
    table="generated from LOKATOR.DAT (create run failed)"
    LC_ALL=C mawk -F';' '
        /^#/ && !data { next }
        { data = 1; n = split($13, codes, ",")
          for (i = 1; i <= n; i++) {
              c = codes[i]; sub(/^ /, "", c); sub(/\r$/, "", c)
              if (c !~ /^[0-9][0-9][0-9][0-9][0-9]$/) continue
              lon[c] += $11; lat[c] += $10; count[c]++
          } }
        END { for (c in count) printf "%s%6.2f%6.2f\r\n", c, lon[c] / count[c], lat[c] / count[c] }' LOKATOR.DAT |
        LC_ALL=C sort >LOKATOR.PLZ
fi
codes=$(wc -l <LOKATOR.PLZ)
echo "table: $codes codes, $table"

# An input list of N lines: 70 % codes of the table, 20 % five-digit codes
# that are mostly not in it, 5 % four-digit codes, 5 % other lines (empty,
# short, no number); labels, and links after a TAB on a third of the lines.
makeList() {
    LC_ALL=C mawk -v n="$1" '
        BEGIN { srand(20240601) }
        NR == FNR { table[++k] = substr($0, 1, 5); next }
        END {
            for (i = 1; i <= n; i++) {
                r = rand()
                if (r < 0.70) code = table[int(rand() * k) + 1]
                else if (r < 0.90) code = sprintf("%05d", int(rand() * 100000))
                else if (r < 0.95) code = sprintf("%d ", 1000 + int(rand() * 9000))
                else { printf (r < 0.97 ? "\r\n" : (r < 0.98 ? "123\r\n" : "xyz Ort ohne PLZ\r\n")); continue }
                line = code " Ort " i
                if (i % 3 == 0) line = line "\thttps://example.org/ort/" i
                printf "%s\r\n", line
            }
        }' LOKATOR.PLZ /dev/null >"list$1.txt"
}

# Runs a command `repeat` times and prints the best "seconds KiB".
best() {
    local runs=$1; shift
    local bestTime="" bestMem=0
    for ((r = 0; r < runs; r++)); do
        /usr/bin/time -f '%e %M' -o time.txt "$@" >/dev/null 2>err.txt || { cat err.txt >&2; exit 1; }
        read -r t m <time.txt
        if [ -z "$bestTime" ] || awk -v a="$t" -v b="$bestTime" 'BEGIN { exit !(a < b) }'; then bestTime=$t; fi
        [ "$m" -gt "$bestMem" ] && bestMem=$m
    done
    echo "$bestTime $bestMem"
}

mawkJoin() {
    LC_ALL=C mawk 'NR == FNR { c = substr($0, 1, 5); if (!(c in lon)) { lon[c] = $2; lat[c] = $3 }; next }
                   { c = substr($0, 1, 5); printf "%s%7.2f%7.2f\r\n", c, lon[c], lat[c] }' LOKATOR.PLZ "$1" >mawk.koo
}
export -f mawkJoin

printf '%12s %10s %12s %10s %10s %8s %10s\n' lines lokator_s ns_per_line peak_KiB mawk_s ratio mawk_KiB
status=0
for n in $sizes; do
    makeList "$n"
    runs=$repeat
    [ "$n" -ge 10000000 ] && runs=1
    read -r lt lm < <(best "$runs" "$lokator" "list$n.txt")
    [ "$(wc -l <LOKATOR.KOO)" -eq "$n" ] || { echo "LOKATOR.KOO does not have $n lines" >&2; exit 1; }
    read -r mt mm < <(best "$runs" bash -c "mawkJoin list$n.txt")
    ratio=$(awk -v l="$lt" -v m="$mt" 'BEGIN { printf "%.2f", (l > 0 ? m / l : 0) }')
    perLine=$(awk -v l="$lt" -v n="$n" 'BEGIN { printf "%.0f", l * 1e9 / n }')
    printf '%12s %10s %12s %10s %10s %8s %10s\n' "$n" "$lt" "$perLine" "$lm" "$mt" "$ratio" "$mm"
    [ "$lm" -lt "$limitKiB" ] || { echo "peak memory $lm KiB at $n lines: over 16 MiB" >&2; status=1; }
    if [ "$n" -eq 1000000 ] && ! awk -v r="$ratio" 'BEGIN { exit !(r >= 2) }'; then
        echo "at 1,000,000 lines lokator is less than twice as fast as mawk" >&2
        status=1
    fi
    rm -f "list$n.txt" LOKATOR.KOO LOKATOR.PRI LOKATOR.PMP mawk.koo
done
exit $status
