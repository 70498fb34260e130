#!/usr/bin/env bash
# Times msort against `LC_ALL=C sort` on generated place lines and checks that
# both agree. Builds nothing: pass the build folder (default ./build).
#
#   bench/msort.sh [BUILD_DIR] [LINES...]     e.g. bench/msort.sh build-msort 1000000
set -euo pipefail

build_dir=${1:-./build}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000000 5000000)

msort=$(cd "$build_dir" && pwd)/msort
if [[ ! -x $msort ]]; then
    echo "msort.sh: no msort binary in $build_dir (build the target msort first)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/msort-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work  # temporary runs of both sorters stay in here

# Postal code, longitude and latitude in fixed columns, a name of two or three
# words, CR LF; deterministic for a given seed.
generate() {
    mawk -v n="$1" -v seed="$2" 'BEGIN {
        srand(seed)
        nw = split("Neu Alt Ober Unter Bad Sankt Gross Klein Berg Tal Dorf Feld Hausen " \
                   "Heim Stadt Brunn Bach Burg Hof Wald Au Weiler Kirchen Ried Stein Lohe", w, " ")
        for (i = 0; i < n; i++) {
            name = w[int(rand() * nw) + 1] w[int(rand() * nw) + 1]
            if (rand() < 0.5) name = name " " w[int(rand() * nw) + 1]
            if (rand() < 0.3) name = name " am " w[int(rand() * nw) + 1] w[int(rand() * nw) + 1]
            printf "%05d%9.4f%9.4f %s\r\n", int(rand() * 99000) + 1000,
                   5.8 + rand() * 9.2, 47.2 + rand() * 7.8, name
        }
    }'
}

# Prints the wall time in seconds of running "$1" (a shell command): the mean
# of hyperfine's runs, else the best of three.
seconds() {
    if command -v hyperfine >/dev/null; then
        # Its warnings about outliers would break up the table.
        if ! hyperfine --warmup 1 --runs 3 --style none --export-json "$work/t.json" "$1" \
                >/dev/null 2>"$work/t.err"; then
            cat "$work/t.err" >&2
            return 1
        fi
        mawk '/"mean"/ { gsub(/[",]/, "", $2); print $2; exit }' "$work/t.json"
    else
        local best=""
        for _ in 1 2 3; do
            local t
            t=$( { /usr/bin/time -f %e bash -c "$1" >/dev/null; } 2>&1 | tail -n 1)
            best=$(mawk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
        done
        echo "$best"
    fi
}

printf '%10s %10s %10s %12s\n' lines msort sort msort/sort
status=0
for n in "${sizes[@]}"; do
    in=$work/in.$n
    generate "$n" 42 >"$in"
    t_msort=$(seconds "'$msort' <'$in' >'$work/msort.out'")
    t_sort=$(seconds "LC_ALL=C sort <'$in' >'$work/sort.out'")
    # sort keeps the CR of each line as its last byte, msort ends lines with
    # CR LF: the same bytes once both are made LF-only.
    if ! cmp -s <(tr -d '\r' <"$work/msort.out") <(tr -d '\r' <"$work/sort.out"); then
        echo "msort.sh: outputs differ for $n lines" >&2
        status=1
    fi
    printf '%10d %9.3fs %9.3fs %12.2f\n' "$n" "$t_msort" "$t_sort" \
        "$(mawk -v a="$t_msort" -v b="$t_sort" 'BEGIN { print a / b }')"
    rm -f "$in" "$work/msort.out" "$work/sort.out"
done
exit $status
