#!/usr/bin/env bash
# What only Windows has, tried on lokator.exe under the emulator (Wine):
#
#   windows_cases.sh LOKATOR_EXE HOLD_FILE_EXE DATA_DIR BASE_DATA_DIR BUILD_DIR
#
# - the unpacked folder (the install of BUILD_DIR): lokator.exe found by
#   its full path reads the base data in data\ beside it, and runs msort.exe
#   from beside itself, in a folder that holds the list only;
# - a list whose name holds an umlaut: the name comes in UTF-16, and the run
#   is the run of the same list under a plain name;
# - a result file that another program holds (as Excel holds what it shows):
#   the German message names it, the run fails, and every file is as before,
#   whether the holder refuses writing (the open fails) or only renaming
#   (the commit fails and undoes the files put in place before);
# - Ctrl+C: status 130, no temporary file left, every file as before; and
#   while that run works, a second one in its folder is refused;
# - msort.exe with a buffer too small for its input (runs in temporary files
#   of %TEMP%, merged back) sorts as it does in memory; lokator.exe without
#   msort.exe beside it ends "create" with the sorter's failure.
set -euo pipefail
[ $# = 5 ] || { echo "usage: windows_cases.sh LOKATOR_EXE HOLD_FILE_EXE DATA_DIR BASE_DATA_DIR BUILD_DIR" >&2; exit 2; }
lokator=$1 hold=$2 data=$3 base=$4 build=$5
read -r -a emulator <<<"${EMULATOR:-}"
export LOKATOR_TIME=4523100
work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-windows-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# Every file of a folder, hidden ones too, with its sum.
snapshot() { (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs -d '\n' sha256sum); }
folderWith() {
    mkdir -p "$1"
    cp "$base/LOKATOR.PLZ" "$base/LOKATOR.PLG" "$1/"
}

# A name with an umlaut.
folderWith "$work/plain"
cp "$data/LISTE.TXT" "$work/plain/LISTE.TXT"
folderWith "$work/umlaut"
cp "$data/LISTE.TXT" "$work/umlaut/Mitglieder-ä.TXT"
# The lock file a run killed outright leaves is taken over, and goes.
: >"$work/plain/.lokator-lauf"
(cd "$work/plain" && "${emulator[@]}" "$lokator" LISTE.TXT KARTE '{4,2}' >../plain.out 2>&1) || fail "plain name: status $?"
[ ! -e "$work/plain/.lokator-lauf" ] || fail "a lock file left by a killed run stayed"
status=0
(cd "$work/umlaut" && "${emulator[@]}" "$lokator" Mitglieder-ä.TXT KARTE '{4,2}' >../umlaut.out 2>&1) || status=$?
[ "$status" = 0 ] || fail "umlaut name: status $status: $(cat "$work/umlaut.out")"
grep -q 'MITGLIEDER-ä.TXT' "$work/umlaut.out" || fail "umlaut name: not shown in UTF-8: $(cat "$work/umlaut.out")"
for f in LOKATOR.BMP LOKATOR.PMP LOKATOR.MAP LOKATOR2.MAP LOKATOR.KOO LOKATOR.PRI LOKATOR.LOG; do
    cmp -s "$work/plain/$f" "$work/umlaut/$f" || fail "umlaut name: $f differs from the plain name's"
done

# A name with a blank, which the command line carries in quotes.
folderWith "$work/blank"
cp "$data/LISTE.TXT" "$work/blank/Meine Liste.txt"
(cd "$work/blank" && "${emulator[@]}" "$lokator" "Meine Liste.txt" KARTE '{4,2}' >../blank.out 2>&1) ||
    fail "blank in the name: status $?: $(cat "$work/blank.out")"
cmp -s "$work/plain/LOKATOR.KOO" "$work/blank/LOKATOR.KOO" || fail "blank in the name: LOKATOR.KOO differs"

# The unpacked folder, used from another one.
cmake --install "$build" --prefix "$work/LOKATOR" >/dev/null
mkdir "$work/installed"
cp "$data/LISTE.TXT" "$work/installed/"
status=0
(cd "$work/installed" && "${emulator[@]}" "$work/LOKATOR/lokator.exe" LISTE.TXT KARTE '{4,2}' >../installed.out 2>&1) ||
    status=$?
[ "$status" = 0 ] || fail "installed: status $status: $(cat "$work/installed.out")"
for f in LOKATOR.BMP LOKATOR.MAP LOKATOR.KOO; do
    cmp -s "$work/plain/$f" "$work/installed/$f" || fail "installed: $f differs from the one with the base data beside it"
done
[ ! -e "$work/installed/LOKATOR.PLZ" ] || fail "installed: the base data were copied into the folder"

# A result file held by another program.
for share in read readwrite; do
    dir=$work/held-$share
    folderWith "$dir"
    cp "$data/LISTE.TXT" "$dir/"
    (cd "$dir" && "${emulator[@]}" "$lokator" LISTE.TXT KARTE '{4,2}' >/dev/null 2>&1) || fail "held: first run"
    printf 'alt\r\n' >"$dir/LOKATOR.KOO"
    before=$(snapshot "$dir")
    coproc HOLDER { cd "$dir" && exec "${emulator[@]}" "$hold" LOKATOR.KOO "$share"; }
    read -r answer <&"${HOLDER[0]}" || answer=
    answer=${answer%$'\r'}
    [ "$answer" = offen ] || fail "held ($share): the holder did not open the file: $answer"
    status=0
    (cd "$dir" && LOKATOR_TIME=100 "${emulator[@]}" "$lokator" LISTE.TXT KARTE '{8,3}' >"$dir.out" 2>"$dir.err") ||
        status=$?
    exec {HOLDER[1]}>&-
    wait "$HOLDER_PID" || true
    [ "$status" = 2 ] || fail "held ($share): status $status"
    grep -q 'LOKATOR.KOO ist in einem anderen Programm geöffnet (Excel?)' "$dir.err" ||
        fail "held ($share): message: $(cat "$dir.err")"
    [ "$(snapshot "$dir")" = "$before" ] || fail "held ($share): the files changed: $(diff <(echo "$before") <(snapshot "$dir"))"
done

# Ctrl+C in the middle of a long run. Wine hands the SIGINT of its process
# to the console handler as Ctrl+C.
dir=$work/interrupted
folderWith "$dir"
awk '{ code[NR - 1] = substr($0, 1, 5) }
     END { for (i = 0; i < 3000000; ++i) printf "%s Kunde %d\r\n", code[(i * 7919) % NR], i + 1 }' \
    "$dir/LOKATOR.PLZ" >"$dir/GROSS.TXT"
printf 'alt\r\n' >"$dir/LOKATOR.KOO"
before=$(snapshot "$dir")
# Starts the map run of GROSS.TXT in $dir, its process in $run, and waits
# until it has made its temporary files (20 s at most).
startLongRun() {
    (cd "$dir" && exec "${emulator[@]}" "$lokator" GROSS.TXT KARTE '{4,2}' >"$dir.out" 2>&1) &
    run=$!
    for _ in $(seq 200); do
        compgen -G "$dir/.LOKATOR.KOO.neu-*" >/dev/null && return
        sleep 0.1
    done
}
startLongRun
compgen -G "$dir/.LOKATOR.KOO.neu-*" >/dev/null || fail "interrupted: the run made no temporary file"
# Meanwhile a second run in the same folder is refused, twice.
for second in 1 2; do
    status=0
    (cd "$dir" && "${emulator[@]}" "$lokator" GROSS.TXT >"$dir.second" 2>&1) || status=$?
    [ "$status" = 1 ] || fail "second run $second: status $status"
    grep -q 'LOKATOR läuft bereits in diesem Ordner.' "$dir.second" || fail "second run $second: $(cat "$dir.second")"
done
kill -INT "$run"
status=0
wait "$run" || status=$?
[ "$status" = 130 ] || fail "interrupted: status $status"
[ "$(snapshot "$dir")" = "$before" ] || fail "interrupted: the files changed: $(diff <(echo "$before") <(snapshot "$dir"))"

# A run killed outright (no handler runs) leaves its temporary files and the
# lock file; the next run in the folder clears them and goes through.
printf 'alt\r\n' >"$dir/LOKATOR.KOO"
startLongRun
kill -KILL "$run"
wait "$run" || true
compgen -G "$dir/.LOKATOR.KOO.neu-*" >/dev/null || fail "killed: no temporary file was left to clear"
head -3 "$dir/GROSS.TXT" >"$dir/KURZ.TXT"
status=0
(cd "$dir" && "${emulator[@]}" "$lokator" KURZ.TXT KARTE '{4,2}' >"$dir.after" 2>&1) || status=$?
[ "$status" = 0 ] || fail "after the kill: status $status: $(cat "$dir.after")"
left=$(cd "$dir" && ls -A | grep '^\.' || true)
[ -z "$left" ] || fail "after the kill: left $left"

# The sorter's temporary files.
msort=$(dirname "$lokator")/msort.exe
awk '{ printf "%s Kunde %d\r\n", substr($0, 1, 5), (NR * 7919) % 100003 }' "$base/LOKATOR.PLZ" >"$work/unsorted.txt"
for lineEnd in CR LF; do
    MSORT_LINE_END=$lineEnd "${emulator[@]}" "$msort" <"$work/unsorted.txt" >"$work/in-memory.txt" ||
        fail "msort ($lineEnd): status $?"
    MSORT_LINE_END=$lineEnd "${emulator[@]}" "$msort" -S 16K <"$work/unsorted.txt" >"$work/in-runs.txt" ||
        fail "msort -S 16K ($lineEnd): status $?"
    cmp -s "$work/in-memory.txt" "$work/in-runs.txt" || fail "msort ($lineEnd): the runs merged differ from the sort in memory"
done
[ "$(wc -l <"$work/in-runs.txt")" = "$(wc -l <"$work/unsorted.txt")" ] || fail "msort: lines lost"

# No msort.exe beside lokator.exe.
mkdir -p "$work/alone/bin"
cp "$lokator" "$work/alone/bin/"
cp "$data/LOKATOR.DAT" "$data/LOKATOR.BUL" "$data/LOKATOR.BRD" "$data/LISTE.TXT" "$work/alone/"
status=0
(cd "$work/alone" && "${emulator[@]}" bin/lokator.exe LISTE.TXT create >../alone.out 2>../alone.err) || status=$?
[ "$status" = 2 ] || fail "no msort: status $status"
grep -q '^Sortieren fehlgeschlagen in Modul LOKATOR an Adresse msort <' "$work/alone.err" ||
    fail "no msort: message: $(cat "$work/alone.err")"
[ ! -e "$work/alone/LOKATOR.PLZ" ] || fail "no msort: a table was left"

[ "$failures" = 0 ] || exit 1
echo "all Windows cases as they should be"
