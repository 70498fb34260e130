#!/usr/bin/env bash
# Times the full `create` run (import, states, centres, border, then the
# lookup of a one-line list) on the bundled base data and on a LOKATOR.DAT ten
# times larger, and reports wall time and peak memory.
#
# Usage: bench/create.sh [BUILD_DIR] (default ./build)
# Environment: REPEAT=3 (best wall time of), KEEP=1 keeps the work folder.
#
# Memory, in KiB:
#   tree     GNU time's %M for the run: the largest resident set of lokator
#            and of the sorter runs it waited for
#   builder  lokator's own high-water mark (VmHWM) up to the end of the
#            builder, polled while it runs
#   lokator  the same over the whole run, the lookup included
#   sorter   the largest of the three msort runs (each timed by a wrapper that
#            stands in as the command interpreter)
# Checks: the builder's own peak does not grow with the input (at most 1 MiB
# more at ten times the data), and the tree grows by no more than msort's
# memory budget (256 MiB).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
lokator=$build/lokator
repeat=${REPEAT:-3}
budgetKiB=$((256 * 1024))
slackKiB=1024

for tool in mawk /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -x "$lokator" ] || { echo "no lokator in $build" >&2; exit 1; }
[ -x "$build/msort" ] || { echo "no msort in $build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-create-bench-XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT

# The command interpreter stand-in: runs the sort command text under GNU time
# and appends the sorter's peak to $SORT_LOG.
cat >"$work/sortshell" <<'EOF'
#!/bin/sh
[ "$1" = "-c" ] && shift
exec /usr/bin/time -a -o "$SORT_LOG" -f '%M' /bin/sh -c "$1"
EOF
chmod +x "$work/sortshell"

setup() {
    mkdir -p "$work/$1"
    cp "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$work/$1/"
    printf '01067 Dresden\r\n' >"$work/$1/LISTE.TXT"
}

setup x1
cp "$repo"/data/LOKATOR.DAT "$work/x1/"

# Ten copies of every entry. Copy k gives the i-th distinct code of the
# bundled file the code 10*i+k (8,308 codes become 83,080, all five digits)
# and moves the place by k/1000 degree; items that are no code stay as they
# are. Deterministic.
setup x10
LC_ALL=C mawk -F';' -v OFS=';' '
    function code(item) { sub(/^ /, "", item); return item ~ /^[0-9][0-9][0-9][0-9][0-9]$/ ? item : "" }
    { sub(/\r$/, "") }
    /^#/ && !data { head = head $0 "\r\n"; next }
    { data = 1; lines[++n] = $0
      m = split($13, items, ",")
      for (j = 1; j <= m; j++) { c = code(items[j]); if (c != "" && !(c in index_)) index_[c] = distinct++ } }
    END {
        printf "%s", head
        for (k = 0; k < 10; k++)
            for (i = 1; i <= n; i++) {
                $0 = lines[i]
                m = split($13, items, ",")
                list = ""
                for (j = 1; j <= m; j++) {
                    c = code(items[j])
                    item = c == "" ? items[j] : sprintf(" %05d", index_[c] * 10 + k)
                    list = list (j > 1 ? "," : "") item
                }
                $13 = list
                $10 = sprintf(" %.4f", $10 + k / 1000)
                $11 = sprintf(" %.4f", $11 + k / 1000)
                printf "%s\r\n", $0
            }
    }' "$repo/data/LOKATOR.DAT" >"$work/x10/LOKATOR.DAT"

# lokator's own VmHWM, polled every 10 ms until it ends: over the whole run,
# and over the builder alone, which ends where the lookup creates LOKATOR.KOO
# (before it reads the table). A sample counts for the builder only when
# LOKATOR.KOO was still missing after it was taken.
ownPeaks() {
    local dir=$1 run=0 builder=0 hwm
    rm -f "$dir/LOKATOR.KOO"
    (cd "$dir" && exec env COMSPEC=/bin/sh "$lokator" LISTE.TXT create >/dev/null 2>&1) &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        hwm=$(mawk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
        if [ -n "$hwm" ]; then
            [ "$hwm" -gt "$run" ] && run=$hwm
            [ ! -e "$dir/LOKATOR.KOO" ] && [ "$hwm" -gt "$builder" ] && builder=$hwm
        fi
        sleep 0.01
    done
    wait "$pid" || { echo "create run failed in $dir" >&2; exit 1; }
    echo "$builder $run"
}

report() {
    local name=$1 dir=$work/$1 best="" tree=0 sorter=0 t m s
    for _ in $(seq "$repeat"); do
        rm -f "$dir/sort.log"
        (cd "$dir" && SORT_LOG="$dir/sort.log" COMSPEC="$work/sortshell" \
            /usr/bin/time -o "$dir/time.log" -f '%e %M' "$lokator" LISTE.TXT create >"$dir/console.log" 2>&1) ||
            { echo "create run failed in $dir:" >&2; cat "$dir/console.log" >&2; exit 1; }
        read -r t m <"$dir/time.log"
        if [ -z "$best" ] || mawk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
        [ "$m" -gt "$tree" ] && tree=$m
        s=$(mawk 'max < $1 { max = $1 } END { print max + 0 }' "$dir/sort.log")
        [ "$s" -gt "$sorter" ] && sorter=$s
    done
    local peaks own run
    peaks=$(ownPeaks "$dir")
    read -r own run <<<"$peaks"
    local entries codes
    entries=$(grep -vc '^#' "$dir/LOKATOR.DAT")
    codes=$(wc -l <"$dir/LOKATOR.PLZ")
    printf '%-4s %7d entries %6d codes  %6.2f s  tree %6d KiB  builder %5d KiB  lokator %5d KiB  sorter %6d KiB\n' \
        "$name" "$entries" "$codes" "$best" "$tree" "$own" "$run" "$sorter"
    eval "tree_$name=$tree own_$name=$own"
}

echo "create on the bundled data and on ten times as much (best of $repeat; $lokator)"
report x1
report x10

status=0
if [ "$own_x10" -gt $((own_x1 + slackKiB)) ]; then
    echo "FAIL: the builder's own peak grows with the input ($own_x1 -> $own_x10 KiB)"
    status=1
else
    echo "ok: the builder's own peak stays flat ($own_x1 -> $own_x10 KiB)"
fi
if [ "$tree_x10" -gt $((tree_x1 + budgetKiB)) ]; then
    echo "FAIL: the run's peak grows by more than the sorter's budget ($tree_x1 -> $tree_x10 KiB)"
    status=1
else
    echo "ok: the run's peak grows by less than the sorter's budget of $budgetKiB KiB ($tree_x1 -> $tree_x10 KiB)"
fi
exit $status
