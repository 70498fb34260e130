#!/usr/bin/env bash
# Times lokator-liste on a generated member list (CSV, ';', CR LF, quoted
# fields, a few codes to repair and a few to leave out) and prints the wall
# time and peak memory of each run, from /usr/bin/time -v. Builds nothing:
# pass the build folder (default ./build).
#
#   bench/liste.sh [BUILD_DIR] [ROWS...]     e.g. bench/liste.sh build 100000 1000000
set -euo pipefail

build_dir=${1:-./build}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(100000)

liste=$(cd "$build_dir" && pwd)/lokator-liste
if [[ ! -x $liste ]]; then
    echo "liste.sh: no lokator-liste binary in $build_dir (build the target lokator-liste first)" >&2
    exit 2
fi
[[ -x /usr/bin/time ]] || bash "$(dirname "$0")/../scripts/apt-install.sh" time

work=$(mktemp -d "${TMPDIR:-/tmp}/liste-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Name, street, code, place, link; every 50th row writes its code as a
# number, so that codes below 10000 lose their leading zero,
# every 500th is no code. Deterministic for a given seed.
generate() {
    mawk -v n="$1" -v seed="$2" 'BEGIN {
        srand(seed)
        nw = split("Neu Alt Ober Unter Bad Sankt Gross Klein Berg Tal Dorf Feld Hausen " \
                   "Heim Stadt Brunn Bach Burg Hof Wald Au Weiler Kirchen Ried Stein Lohe", w, " ")
        printf "Name;Straße;PLZ;Ort;Webseite\r\n"
        for (i = 0; i < n; i++) {
            name = w[int(rand() * nw) + 1] w[int(rand() * nw) + 1]
            place = w[int(rand() * nw) + 1] w[int(rand() * nw) + 1]
            code = sprintf("%05d", int(rand() * 99000) + 1000)
            if (i % 50 == 7) code = sprintf("%d", code + 0)
            if (i % 500 == 11) code = "1O" substr(code, 3)
            link = rand() < 0.3 ? "www." tolower(place) ".de" : ""
            printf "\"%s, %s\";Hauptstr. %d;%s;%s;%s\r\n", name, w[int(rand() * nw) + 1], i % 200 + 1,
                   code, place, link
        }
    }'
}

printf '%10s %10s %10s %12s\n' rows bytes seconds peak_kib
for rows in "${sizes[@]}"; do
    generate "$rows" 42 >"$work/mitglieder.csv"
    /usr/bin/time -v "$liste" "$work/mitglieder.csv" -o "$work/LISTE.TXT" 2>"$work/time.txt" >/dev/null || {
        tail -n 30 "$work/time.txt" >&2
        exit 1
    }
    wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    written=$(wc -l <"$work/LISTE.TXT")
    printf '%10s %10s %10s %12s   (%s lines written)\n' "$rows" "$(stat -c %s "$work/mitglieder.csv")" "$wall" "$peak" "$written"
done
