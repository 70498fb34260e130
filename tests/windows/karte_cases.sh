#!/usr/bin/env bash
# What only Windows has, tried on lokator-karte.exe under the emulator (Wine):
#
#   karte_cases.sh KARTE_EXE HOLD_FILE_EXE FIXTURE_DIR BASE_DATA_DIR
#
# - a sheet and an upload folder whose names hold umlauts (UTF-16 names):
#   the same files as under plain names;
# - a second run into the folder of a first, where names ignore case: a
#   group named in another case, a stray "Index.html", two groups "Über"
#   and "über" (a folder each): the files on disk
#   carry the names the pages link, nothing is reported removed that is
#   still there, and nothing of the runs is left beside the files;
# - a page that another program holds: the run names it in German, ends
#   with status 2, and the folder stays as it was; a run that ends early
#   leaves no folder it made;
# - Ctrl+C in the middle of a run: every file as before, the lock gone;
# - work folders in %TMP%: the next run removes the one of a run killed
#   outright (its mark can be deleted), and leaves one whose mark another
#   process holds and one without a mark (a run making it).
# Only this case makes and removes work folders while it runs: the other
# users of the emulator's %TMP% are kept apart by ctest (RESOURCE_LOCK).
set -euo pipefail
[ $# = 4 ] || { echo "usage: karte_cases.sh KARTE_EXE HOLD_FILE_EXE FIXTURE_DIR BASE_DATA_DIR" >&2; exit 2; }
karte=$1 hold=$2 fixtures=$3 base=$4
read -r -a emulator <<<"${EMULATOR:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-windows-karte-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
runKarte() { # folder, arguments...: stderr to folder.err, the status echoed
    local dir=$1 status=0
    shift
    (cd "$dir" && "${emulator[@]}" "$karte" --basisdaten "$base" "$@" 2>"$dir.err") || status=$?
    echo "$status"
}
# The names in a folder, hidden ones too, one a line.
namesIn() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort); }

# Umlauts in the names of the sheet and of the folder.
mkdir "$work/plain" "$work/umlaut"
cp "$fixtures/liste/mitglieder.xlsx" "$work/plain/table.xlsx"
cp "$fixtures/liste/mitglieder.xlsx" "$work/umlaut/Mitglieder-März.xlsx"
[ "$(runKarte "$work/plain" table.xlsx -o hochladen)" = 0 ] || fail "plain names: $(cat "$work/plain.err")"
[ "$(runKarte "$work/umlaut" Mitglieder-März.xlsx -o Hochladen-Grüße)" = 0 ] ||
    fail "names with umlauts: $(cat "$work/umlaut.err")"
diff -r "$work/plain/hochladen" "$work/umlaut/Hochladen-Grüße" >/dev/null ||
    fail "names with umlauts: another folder than under plain names"

# Runs into the folder of the run before: each row the sheet, what the
# folder then holds besides the pages' own files, and what the run must
# not report removed.
printf 'Kunde;PLZ;Region\r\nA;20095;Nord\r\nB;80331;Sued\r\n' >"$work/nord.csv"
printf 'Kunde;PLZ;Region\r\nA;20095;nord\r\nB;80331;Sued\r\n' >"$work/klein-nord.csv"
pages=".lokator-karte index.html karte-klein.html karte-klein.png karte.html karte.png orte.csv orte.geojson orte.xlsx"
groupPages() { for group in "$@"; do echo "$group"; for page in $pages; do [ "$page" = .lokator-karte ] || echo "$group/$page"; done; done; }
dir=$work/again
mkdir "$dir"
cp "$work/nord.csv" "$work/klein-nord.csv" "$dir/"
[ "$(runKarte "$dir" --gruppe Region nord.csv -o hochladen)" = 0 ] || fail "first grouped run: $(cat "$dir.err")"
[ "$(runKarte "$dir" --gruppe Region klein-nord.csv -o hochladen)" = 0 ] || fail "group in another case: $(cat "$dir.err")"
expected=$(
    printf '%s\n' .lokator-karte index.html
    groupPages Sued nord
)
[ "$(namesIn "$dir/hochladen")" = "$(sort <<<"$expected")" ] ||
    fail "group in another case: the folder holds $(namesIn "$dir/hochladen" | tr '\n' ' ')"
! grep -q Entfernt "$dir.err" || fail "group in another case: $(grep Entfernt "$dir.err")"
[ "$(runKarte "$dir" klein-nord.csv -o hochladen)" = 0 ] || fail "plain run after the groups: $(cat "$dir.err")"
[ "$(namesIn "$dir/hochladen")" = "$(tr ' ' '\n' <<<"$pages" | sort)" ] ||
    fail "plain run after the groups: the folder holds $(namesIn "$dir/hochladen" | tr '\n' ' ')"
grep -qF "Entfernt (von einem früheren Lauf): " "$dir.err" || fail "plain run after the groups: $(cat "$dir.err")"
# Two groups whose names differ only in the case of an umlaut: a folder each.
printf 'Kunde;PLZ;Region\r\nA;20095;\xc3\x9cber\r\nB;80331;\xc3\xbcber\r\n' >"$dir/umlaut-case.csv"
[ "$(runKarte "$dir" --gruppe Region umlaut-case.csv -o umlaut-case)" = 0 ] ||
    fail "groups Über and über: $(cat "$dir.err")"
[ "$(namesIn "$dir/umlaut-case")" = "$(sort <<<"$(printf '%s\n' .lokator-karte index.html; groupPages Über über-2)")" ] ||
    fail "groups Über and über: the folder holds $(namesIn "$dir/umlaut-case" | tr '\n' ' ')"
cmp -s "$dir/umlaut-case/Über/orte.csv" "$dir/umlaut-case/über-2/orte.csv" && fail "groups Über and über: one place list"
# A stray Index.html of the user's is the page's file here: the page's name wins.
dir=$work/stray
mkdir -p "$dir/hochladen"
cp "$fixtures/liste/mitglieder.xlsx" "$dir/"
printf 'eigene\r\n' >"$dir/hochladen/Index.html"
[ "$(runKarte "$dir" --ersetzen mitglieder.xlsx -o hochladen)" = 0 ] || fail "stray Index.html: $(cat "$dir.err")"
[ "$(namesIn "$dir/hochladen")" = "$(tr ' ' '\n' <<<"$pages" | sort)" ] ||
    fail "stray Index.html: the folder holds $(namesIn "$dir/hochladen" | tr '\n' ' ')"

# A run that ends early takes the folder it made with it (and its lock).
dir=$work/early
mkdir "$dir"
printf 'PLZ;Ort\r\nabc;Nirgends\r\n' >"$dir/leer.csv"
[ "$(runKarte "$dir" leer.csv -o neu)" = 1 ] || fail "no usable row: $(cat "$dir.err")"
[ ! -e "$dir/neu" ] || fail "no usable row: the folder it made stayed, holding $(ls -A "$dir/neu")"

# A page that another program holds.
dir=$work/held
mkdir "$dir"
cp "$fixtures/liste/mitglieder.xlsx" "$dir/"
[ "$(runKarte "$dir" mitglieder.xlsx -o hochladen)" = 0 ] || fail "held page, first run: $(cat "$dir.err")"
cp -r "$dir/hochladen" "$work/held-before"
coproc holder { cd "$dir/hochladen" && "${emulator[@]}" "$hold" index.html read; }
read -r answer <&"${holder[0]}"
[ "${answer%$'\r'}" = offen ] || fail "the holder of index.html said: $answer"
status=$(runKarte "$dir" mitglieder.xlsx -o hochladen)
exec {holder[1]}>&-
wait "$holder_PID" || true
[ "$status" = 2 ] || fail "held index.html: status $status"
grep -q 'index.html kann nicht geschrieben werden: .*anderen Programm geöffnet' "$dir.err" ||
    fail "held index.html: $(cat "$dir.err")"
diff -r "$work/held-before" "$dir/hochladen" >/dev/null || fail "held index.html: the folder changed"

# Ctrl+C in the middle of a grouped run into the folder of a run before
# (Wine hands the SIGINT of its process to the console handler as Ctrl+C):
# status 130, every file as before, no temporary file and no lock left. A
# group folder the run made may stay empty: Wine deletes a file the run
# still holds open only once it is closed, after the folder's removal.
dir=$work/interrupted
mkdir "$dir"
cp "$work/nord.csv" "$dir/"
awk 'BEGIN { print "Kunde;PLZ;Region"; for (i = 0; i < 400; ++i) printf "K%d;%s;Gebiet %d\r\n", i, (i % 2 ? "10117" : "80331"), i % 200 }' \
    >"$dir/gross.csv"
[ "$(runKarte "$dir" --gruppe Region nord.csv -o hochladen)" = 0 ] || fail "interrupted, first run: $(cat "$dir.err")"
filesIn() { (cd "$1" && find . -type f | sort | xargs -d '\n' md5sum); }
before=$(filesIn "$dir/hochladen")
(cd "$dir" && exec "${emulator[@]}" "$karte" --basisdaten "$base" --leise --gruppe Region gross.csv -o hochladen 2>/dev/null) &
run=$!
for _ in $(seq 600); do
    compgen -G "$dir/hochladen/*/.index.html.neu-*" >/dev/null && break
    sleep 0.05
done
compgen -G "$dir/hochladen/*/.index.html.neu-*" >/dev/null || fail "interrupted: the run made no temporary file"
kill -INT "$run"
status=0
wait "$run" || status=$?
[ "$status" = 130 ] || fail "interrupted: status $status"
[ "$(filesIn "$dir/hochladen")" = "$before" ] ||
    fail "interrupted: the files changed: $(diff <(echo "$before") <(filesIn "$dir/hochladen"))"

# Work folders left in %TMP%: killed (its mark not held), held, being made.
temp=$("${emulator[@]}" cmd /c 'echo %TMP%' | tr -d '\r')
temp=$("${emulator[@]}" winepath -u "$temp" | tr -d '\r')
for name in tot001 lebt01 neu001; do
    mkdir "$temp/lokator-karte.$name"
    printf '10117 A\r\n' >"$temp/lokator-karte.$name/LISTE.TXT"
done
touch "$temp/lokator-karte.tot001/.lokator-karte-lauf" "$temp/lokator-karte.lebt01/.lokator-karte-lauf"
coproc holder { cd "$temp/lokator-karte.lebt01" && "${emulator[@]}" "$hold" .lokator-karte-lauf read; }
read -r answer <&"${holder[0]}"
[ "${answer%$'\r'}" = offen ] || fail "the holder of a mark said: $answer"
dir=$work/left
mkdir "$dir"
cp "$fixtures/liste/mitglieder.xlsx" "$dir/"
[ "$(runKarte "$dir" mitglieder.xlsx -o hochladen)" = 0 ] || fail "left work folders: $(cat "$dir.err")"
exec {holder[1]}>&-
wait "$holder_PID" || true
[ ! -e "$temp/lokator-karte.tot001" ] || fail "the work folder of a run killed outright stayed"
[ -e "$temp/lokator-karte.lebt01/LISTE.TXT" ] || fail "a held work folder went"
[ -e "$temp/lokator-karte.neu001/LISTE.TXT" ] || fail "a work folder being made went"
rm -rf "$temp/lokator-karte.lebt01" "$temp/lokator-karte.neu001"
# A run killed outright (as the task manager ends it) once its work folder
# holds the list: the folder stays, the next run removes it.
awk 'BEGIN { print "Kunde;PLZ;Region"; for (i = 0; i < 400; ++i) printf "K%d;%s;Gebiet %d\r\n", i, (i % 2 ? "10117" : "80331"), i % 200 }' \
    >"$dir/gross.csv"
before=$(ls -d "$temp"/lokator-karte.* 2>/dev/null || true)
(cd "$dir" && exec "${emulator[@]}" "$karte" --basisdaten "$base" --leise --gruppe Region gross.csv -o gross 2>/dev/null) &
run=$!
killed=
for _ in $(seq 600); do
    for folder in "$temp"/lokator-karte.*; do
        if [ -e "$folder/LISTE.TXT" ] && ! grep -qxF "$folder" <<<"$before"; then killed=$folder; fi
    done
    [ -z "$killed" ] || break
    sleep 0.05
done
kill -KILL "$run" 2>/dev/null || true
wait "$run" 2>/dev/null || true
if [ -z "$killed" ]; then
    fail "no work folder of the run to kill was seen"
else
    [ -e "$killed" ] || fail "the run killed outright left no work folder"
    [ "$(runKarte "$dir" mitglieder.xlsx -o hochladen)" = 0 ] || fail "the run after the killed one: $(cat "$dir.err")"
    [ ! -e "$killed" ] || fail "the work folder of the run killed outright stayed after the next run"
fi

[ "$failures" = 0 ] || exit 1
echo "lokator-karte.exe: names with umlauts, names in another case, a held page, work folders left"
