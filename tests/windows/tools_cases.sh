#!/usr/bin/env bash
# What only Windows has, tried on lokator-liste.exe under the emulator (Wine):
#
#   tools_cases.sh LISTE_EXE HOLD_FILE_EXE FIXTURE_DIR BASE_DATA_DIR
#
# - sheets whose names hold umlauts, read and written (the list, the table
#   back): the names come in UTF-16, and each run gives the files of the
#   same run under plain names;
# - a list or a table back that another program holds (as Excel holds what
#   it shows): the run names it in German, ends with status 2, and the file
#   of before stays as it was;
# - two groups whose names are one file name on Windows.
set -euo pipefail
[ $# = 4 ] || { echo "usage: tools_cases.sh LISTE_EXE HOLD_FILE_EXE FIXTURE_DIR BASE_DATA_DIR" >&2; exit 2; }
liste=$1 hold=$2 fixtures=$3 base=$4
read -r -a emulator <<<"${EMULATOR:-}"
work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-windows-tools-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
folderWith() {
    mkdir -p "$1"
    cp "$base/LOKATOR.PLZ" "$base/LOKATOR.STT" "$1/"
}
runListe() { # folder, arguments...: stderr to folder.err, the status echoed
    local dir=$1 status=0
    shift
    (cd "$dir" && "${emulator[@]}" "$liste" "$@" 2>"$dir.err") || status=$?
    echo "$status"
}

# Umlauts in the names of the sheet, the list and the table back.
printf 'PLZ;Ort\r\n10117;Berlin\r\n80331;M\xc3\xbcnchen\r\n' >"$work/sheet.csv"
for kind in xlsx csv; do
    source=$fixtures/liste/mitglieder.xlsx
    [ "$kind" = xlsx ] || source=$work/sheet.csv
    folderWith "$work/plain-$kind"
    folderWith "$work/umlaut-$kind"
    cp "$source" "$work/plain-$kind/table.$kind"
    cp "$source" "$work/umlaut-$kind/Mitglieder-März.$kind"
    for args in "-o LISTE.TXT" "--koordinaten -o BACK.$kind"; do
        read -r -a plain <<<"$args"
        umlaut=("${plain[@]/LISTE.TXT/Liste-Grüße.TXT}")
        umlaut=("${umlaut[@]/BACK/Zurück}")
        [ "$(runListe "$work/plain-$kind" "${plain[@]}" "table.$kind")" = 0 ] ||
            fail "$kind $args: $(cat "$work/plain-$kind.err")"
        [ "$(runListe "$work/umlaut-$kind" "${umlaut[@]}" "Mitglieder-März.$kind")" = 0 ] ||
            fail "$kind $args, names with umlauts: $(cat "$work/umlaut-$kind.err")"
        written=${plain[-1]} written_umlaut=${umlaut[-1]}
        cmp -s "$work/plain-$kind/$written" "$work/umlaut-$kind/$written_umlaut" ||
            fail "$kind $args: $written_umlaut differs from $written"
    done
done

# A list and a table back that another program holds.
for target in LISTE.TXT BACK.xlsx; do
    dir=$work/held-${target%.*}
    folderWith "$dir"
    cp "$fixtures/liste/mitglieder.xlsx" "$dir/"
    printf 'vorher\r\n' >"$dir/$target"
    args=(-o "$target" mitglieder.xlsx)
    [ "$target" = LISTE.TXT ] || args=(--koordinaten "${args[@]}")
    coproc holder { cd "$dir" && "${emulator[@]}" "$hold" "$target" read; }
    read -r answer <&"${holder[0]}"
    [ "${answer%$'\r'}" = offen ] || fail "the holder of $target said: $answer"
    status=$(runListe "$dir" "${args[@]}")
    exec {holder[1]}>&-
    wait "$holder_PID" || true
    [ "$status" = 2 ] || fail "held $target: status $status"
    grep -qF "$target kann nicht geschrieben werden: Datei in einem anderen Programm geöffnet" "$dir.err" ||
        fail "held $target: $(cat "$dir.err")"
    [ "$(cat "$dir/$target")" = $'vorher\r' ] || fail "held $target: the file of before changed"
    leftovers=$(cd "$dir" && ls -A | grep -v -x -e "$target" -e mitglieder.xlsx -e LOKATOR.PLZ -e LOKATOR.STT || true)
    [ -z "$leftovers" ] || fail "held $target: left $leftovers"
done

# Groups whose names differ only in the case of a letter beyond ASCII are
# one file name on Windows: the later one is numbered, as for ASCII case.
dir=$work/groups-case
folderWith "$dir"
printf 'PLZ;Ort;Gruppe\r\n10117;Berlin;\xc3\x9cber\r\n80331;M\xc3\xbcnchen;\xc3\xbcber\r\n' >"$dir/t.csv"
[ "$(runListe "$dir" --gruppe Gruppe -o LISTE.TXT t.csv)" = 0 ] || fail "groups Über and über: $(cat "$dir.err")"
[ "$(cd "$dir" && ls LISTE-* | LC_ALL=C sort | tr '\n' ' ')" = "LISTE-Über.TXT LISTE-über-2.TXT " ] ||
    fail "groups Über and über: the lists are $(cd "$dir" && ls LISTE-* | tr '\n' ' ')"

[ "$failures" = 0 ] || exit 1
echo "lokator-liste.exe: names with umlauts, held files, groups in another case"
