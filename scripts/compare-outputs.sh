#!/usr/bin/env bash
# Runs the same set of cases with two builds and compares everything they
# leave: every file of each run's folder, standard output, standard error and
# the exit status. For changes that must not move a byte.
#
# Usage: scripts/compare-outputs.sh OLD_BIN_DIR NEW_BIN_DIR [KEEP_DIR]
#   *_BIN_DIR  folders holding lokator, msort, lokator-seite and lokator-liste
#   KEEP_DIR   keeps both record folders there (default: a temporary folder)
# OLD_EMULATOR and NEW_EMULATOR (a command and its arguments) run the
# programs of that build under it, as the Windows build runs under Wine
# (PROGRAM.exe stands for PROGRAM). The cases of a program that one of the
# builds lacks (the Windows build has lokator and msort only) are left out
# of both records.
# Exit status 0 when both records are the same, 1 with their differences.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
[ $# -ge 2 ] || { echo "usage: $0 OLD_BIN_DIR NEW_BIN_DIR [KEEP_DIR]" >&2; exit 2; }
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
if [ $# -ge 3 ]; then
    mkdir -p "$3"
    work=$(cd "$3" && pwd)
    rm -rf "$work/old" "$work/new"
else
    work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-compare-XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi

time=4523100  # a fixed clock: the markers and the palette repeat
data=$repo/data
fixtures=$repo/tests/fixtures

# BIN/PROGRAM, or BIN/PROGRAM.exe.
programIn() {
    if [ -e "$1/$2" ] || [ ! -e "$1/$2.exe" ]; then echo "$1/$2"; else echo "$1/$2.exe"; fi
}
# Whether both builds have PROGRAM.
inBoth() { [ -e "$(programIn "$old" "$1")" ] && [ -e "$(programIn "$new" "$1")" ]; }

# Runs BIN/PROGRAM ARGS... in folder DIR and records its console beside it.
record() {
    local dir=$1 bin=$2 program=$3
    shift 3
    local status=0
    (cd "$dir" && LOKATOR_TIME=${LOKATOR_TIME_SET-$time} "${emulator[@]}" "$(programIn "$bin" "$program")" "$@" \
        >"$dir.stdout" 2>"$dir.stderr") || status=$?
    echo "$status" >"$dir.status"
}

# A fresh case folder OUT/NAME holding the files given.
caseDir() {
    local dir=$1
    shift
    mkdir -p "$dir"
    [ $# -eq 0 ] || cp "$@" "$dir/"
}

runCases() {
    local bin=$1 out=$2
    read -r -a emulator <<<"$3"
    mkdir -p "$out"

    # The base data from the bundled raw files; later cases use its table.
    caseDir "$out/create" "$data/LOKATOR.DAT" "$data/LOKATOR.BUL" "$data/LOKATOR.BRD" "$data/LISTE.TXT"
    record "$out/create" "$bin" lokator LISTE.TXT create
    local plz=$out/create/LOKATOR.PLZ plg=$out/create/LOKATOR.PLG stt=$out/create/LOKATOR.STT

    caseDir "$out/lookup" "$data/LISTE.TXT" "$plz"
    record "$out/lookup" "$bin" lokator LISTE.TXT

    # A longer list: every 40th code of the table, and some that it lacks.
    caseDir "$out/lookup-long" "$plz"
    awk 'NR % 40 == 1 { printf "%s Ort %d\r\n", substr($0, 1, 5), NR }' "$plz" >"$out/lookup-long/LANG.TXT"
    printf '00001 unten\r\n99999 oben\r\nabcde keine\r\n\r\n' >>"$out/lookup-long/LANG.TXT"
    record "$out/lookup-long" "$bin" lokator lang.txt

    local marker name
    for marker in '{1,1}' '{4,2}' '{8,3}' '{30,1}' ''; do
        name=map${marker//[\{\},]/_}
        caseDir "$out/$name" "$data/LISTE.TXT" "$plz" "$plg"
        if [ -n "$marker" ]; then
            record "$out/$name" "$bin" lokator LISTE.TXT KARTE "$marker"
        else
            record "$out/$name" "$bin" lokator LISTE.TXT KARTE
        fi
        [ "$seite" = 1 ] || continue
        cp -r "$out/$name" "$out/$name-seite"
        record "$out/$name-seite" "$bin" lokator-seite
    done

    caseDir "$out/map-long" "$plz" "$plg" "$out/lookup-long/LANG.TXT"
    record "$out/map-long" "$bin" lokator LANG.TXT KARTE '{4,2}'
    # With the place names: the pages name the towns and the regions.
    caseDir "$out/map-orte" "$fixtures/seite/ORTE.TXT" "$plz" "$plg" "$stt"
    record "$out/map-orte" "$bin" lokator ORTE.TXT KARTE '{5,2}'
    if [ "$seite" = 1 ]; then
        cp -r "$out/map-orte" "$out/map-orte-seite"
        record "$out/map-orte-seite" "$bin" lokator-seite
    fi

    # The small tables of the lookup tests.
    local table
    for table in LOKATOR UNSORTED; do
        caseDir "$out/table-$table"
        cp "$fixtures/lookup/$table.PLZ" "$out/table-$table/LOKATOR.PLZ"
        printf '01067 a\r\n00001 b\r\n10117 c\r\n12345 d\r\n99999 e\r\nxyz\r\n' >"$out/table-$table/L.TXT"
        record "$out/table-$table" "$bin" lokator L.TXT
    done

    # The builder's fixtures, as its tests run them.
    local folder case
    for folder in "$fixtures"/builder/*/; do
        case=$(basename "$folder")
        [ "$case" != common ] || continue
        caseDir "$out/builder-$case" "$fixtures"/builder/common/*
        find "$folder" -maxdepth 1 -type f ! -name '*.expected' -exec cp {} "$out/builder-$case/" \;
        case $case in
            missing_dat) rm "$out/builder-$case/LOKATOR.DAT" ;;
            missing_bul) rm "$out/builder-$case/LOKATOR.BUL" ;;
            missing_brd) rm "$out/builder-$case/LOKATOR.BRD" ;;
        esac
        printf '01067 Dresden\r\n' >"$out/builder-$case/LISTE.TXT"
        record "$out/builder-$case" "$bin" lokator LISTE.TXT create
    done

    # Runs that end early.
    caseDir "$out/usage"
    record "$out/usage" "$bin" lokator
    caseDir "$out/brace" "$data/LISTE.TXT"
    record "$out/brace" "$bin" lokator LISTE.TXT '4,2}'
    caseDir "$out/missing-list" "$plz"
    record "$out/missing-list" "$bin" lokator FEHLT.TXT KARTE
    caseDir "$out/missing-table" "$data/LISTE.TXT"
    record "$out/missing-table" "$bin" lokator LISTE.TXT
    caseDir "$out/empty-table" "$data/LISTE.TXT"
    : >"$out/empty-table/LOKATOR.PLZ"
    record "$out/empty-table" "$bin" lokator LISTE.TXT
    caseDir "$out/table-no-blank" "$data/LISTE.TXT"
    printf '01067 13.7\r\n' >"$out/table-no-blank/LOKATOR.PLZ"
    record "$out/table-no-blank" "$bin" lokator LISTE.TXT
    caseDir "$out/missing-border" "$data/LISTE.TXT" "$plz"
    record "$out/missing-border" "$bin" lokator LISTE.TXT KARTE '{4,2}'
    caseDir "$out/bad-time" "$data/LISTE.TXT" "$plz" "$plg"
    LOKATOR_TIME_SET=abc record "$out/bad-time" "$bin" lokator LISTE.TXT KARTE '{4,2}'
    caseDir "$out/old-results" "$data/LISTE.TXT" "$plz" "$plg"
    printf 'alt\r\n' | tee "$out/old-results/LOKATOR.KOO" "$out/old-results/LOKATOR.MAP" >"$out/old-results/LOKATOR.BMP"
    record "$out/old-results" "$bin" lokator LISTE.TXT
    caseDir "$out/full-console" "$data/LISTE.TXT" "$plz"
    local status=0
    (cd "$out/full-console" && "${emulator[@]}" "$(programIn "$bin" lokator)" LISTE.TXT >/dev/full \
        2>"$out/full-console.stderr") || status=$?
    echo "$status" >"$out/full-console.status"
    caseDir "$out/bitmap-directory" "$data/LISTE.TXT" "$plz" "$plg"
    mkdir "$out/bitmap-directory/LOKATOR.BMP"
    record "$out/bitmap-directory" "$bin" lokator LISTE.TXT KARTE '{4,2}'
    [ "$seite" = 1 ] || return 0
    caseDir "$out/seite-empty"
    record "$out/seite-empty" "$bin" lokator-seite

    if [ "$daten" = 1 ]; then
        # lokator-daten: the bundled export against the base data in use,
        # then taken over, as a zip archive too (its day from the archive).
        caseDir "$out/daten" "$data/geonames-DE.txt" "$data/LOKATOR.BRD" "$plz" "$plg" "$out/create/LOKATOR.STT"
        record "$out/daten" "$bin" lokator-daten geonames-DE.txt
        cp -r "$out/daten" "$out/daten-take"
        record "$out/daten-take" "$bin" lokator-daten --uebernehmen geonames-DE.txt
        caseDir "$out/daten-zip" "$data/LOKATOR.BRD" "$plz"
        (cd "$out/daten-zip" && cp "$data/geonames-DE.txt" DE.txt && touch -d '2026-05-04 12:00' DE.txt &&
            zip -qX DE.zip DE.txt && rm DE.txt)
        record "$out/daten-zip" "$bin" lokator-daten DE.zip
    fi

    [ "$liste" = 1 ] || return 0
    # lokator-liste: a UTF-8 and a Windows-1252 export, to standard output
    # and into a file that replaces one of before.
    caseDir "$out/liste-utf8"
    printf 'PLZ;Ort;Link\r\n10117;Berlin Mitte;www.berlin.example\r\nD-80331;M\xc3\xbcnchen;javascript:x\r\n1067;Dresden;\r\nabc;keine;\r\n' \
        >"$out/liste-utf8/t.csv"
    record "$out/liste-utf8" "$bin" lokator-liste t.csv
    caseDir "$out/liste-1252"
    printf 'Postleitzahl,Ort\n20095,Hamburg \x84Hafen\x93\n50667,K\xf6ln\n' >"$out/liste-1252/t.csv"
    printf 'alt\n' >"$out/liste-1252/LISTE.TXT"
    record "$out/liste-1252" "$bin" lokator-liste t.csv -o LISTE.TXT
    # The workbooks as the spreadsheet programs save them.
    local book
    for book in xlsx ods; do
        caseDir "$out/liste-$book" "$fixtures/liste/mitglieder.$book" "$plz" "$stt"
        record "$out/liste-$book" "$bin" lokator-liste mitglieder.$book -o LISTE.TXT
    done

    # The table written back with its places, as CSV (its separator ";"
    # gives the decimal comma) and as a workbook, and one list per group.
    caseDir "$out/liste-back-csv" "$plz" "$stt"
    printf 'Name;PLZ;Ort;Gruppe\r\nA;10117;Berlin;Nord\r\nB;80331;M\xc3\xbcnchen;S\xc3\xbcd\r\nC;99999;Nirgends;\r\nD;=1+1;"Ort; mit Trenner";Nord\r\n' \
        >"$out/liste-back-csv/t.csv"
    record "$out/liste-back-csv" "$bin" lokator-liste --koordinaten -o zurueck.csv t.csv
    caseDir "$out/liste-back-xlsx" "$plz" "$fixtures/liste/mitglieder.xlsx"
    record "$out/liste-back-xlsx" "$bin" lokator-liste --koordinaten -o zurueck.xlsx mitglieder.xlsx
    caseDir "$out/liste-back-ods" "$plz" "$fixtures/liste/mitglieder.ods"
    record "$out/liste-back-ods" "$bin" lokator-liste --koordinaten -o zurueck.xlsx mitglieder.ods
    caseDir "$out/liste-groups" "$plz" "$out/liste-back-csv/t.csv"
    record "$out/liste-groups" "$bin" lokator-liste --gruppe Gruppe -o LISTE.TXT t.csv

    # The checks of a row against the base data: places as people write
    # them, countries, a code without its leading zero.
    caseDir "$out/liste-places" "$plz" "$stt"
    printf 'PLZ;Ort;Land;Name\r\n60311;Frankfurt;Deutschland;a\r\n70173;Stuttgart-Mitte;DE;b\r\n10117;M\xc3\xbcnchen;;c\r\n80331;M\xc3\xbcnchen;\xc3\x96sterreich;d\r\n1067;Dresden;Sachsen;e\r\n20095;HAMBURG;Germany;f\r\n50667;K\xc3\xb6ln am Rhein;D;g\r\n' \
        >"$out/liste-places/t.csv"
    record "$out/liste-places" "$bin" lokator-liste --ausfuehrlich --text Name,Ort t.csv

    # lokator-karte, the three in one run, where both builds have it.
    if [ "$karte" = yes ]; then
        caseDir "$out/karte" "$plz" "$plg" "$stt" "$out/liste-places/t.csv"
        record "$out/karte" "$bin" lokator-karte --basisdaten . --text Name,Ort t.csv -o seite
        caseDir "$out/karte-groups" "$plz" "$plg" "$stt" "$out/liste-back-csv/t.csv"
        record "$out/karte-groups" "$bin" lokator-karte --basisdaten . --gruppe Gruppe \
            t.csv -o seite
        # A workbook as a spreadsheet program saves it, to the folder to upload.
        caseDir "$out/karte-xlsx" "$plz" "$plg" "$stt" "$fixtures/liste/mitglieder.xlsx"
        record "$out/karte-xlsx" "$bin" lokator-karte --basisdaten . mitglieder.xlsx -o hochladen
    fi

    # lokator-liste's failures: the words of the system's errors, and an
    # output that is the table itself.
    caseDir "$out/liste-missing"
    record "$out/liste-missing" "$bin" lokator-liste fehlt.csv
    caseDir "$out/liste-directory"
    mkdir "$out/liste-directory/t.csv"
    record "$out/liste-directory" "$bin" lokator-liste t.csv
    caseDir "$out/liste-no-folder" "$out/liste-back-csv/t.csv"
    record "$out/liste-no-folder" "$bin" lokator-liste -o fehlt/LISTE.TXT t.csv
    caseDir "$out/liste-back-itself" "$plz" "$out/liste-back-csv/t.csv"
    record "$out/liste-back-itself" "$bin" lokator-liste --koordinaten -o ./t.csv t.csv
    caseDir "$out/liste-back-no-folder" "$plz" "$fixtures/liste/mitglieder.xlsx"
    record "$out/liste-back-no-folder" "$bin" lokator-liste --koordinaten -o fehlt/z.xlsx mitglieder.xlsx

    # lokator-seite's other products: the grouped page, the map around the
    # places, the printed map, and a title and colours of its own.
    local flags
    for flags in '--mindestens 2' '--mindestens 3 --ausschnitt' '--ausschnitt' '--druck' \
        '--titel Vereinskarte --farbe 802020 --hintergrund fffff0'; do
        name=map-orte-seite${flags//[^a-zA-Z0-9]/_}
        cp -r "$out/map-orte" "$out/$name"
        # shellcheck disable=SC2086  # the flags are words
        record "$out/$name" "$bin" lokator-seite $flags
    done
}

seite=0 liste=0 daten=0 karte=no
if inBoth lokator-seite; then seite=1; fi
if inBoth lokator-daten; then daten=1; fi
if inBoth lokator-liste; then liste=1; fi
if inBoth lokator-karte; then karte=yes; fi
runCases "$old" "$work/old" "${OLD_EMULATOR:-}"
runCases "$new" "$work/new" "${NEW_EMULATOR:-}"
# A run record names the list as the file system found it: Linux the name
# on disk, Windows (whose names ignore case) the name as typed. Compared
# across the two, the list's name in the record is compared without case.
if [ -n "${OLD_EMULATOR:-}${NEW_EMULATOR:-}" ]; then
    find "$work/old" "$work/new" -name LOKATOR.ERG -exec sed -i '/^Lauf: /s/.*/\L&/' {} +
fi
cases=$(find "$work/old" -name '*.status' | wc -l)
# With LOOSE_PICTURES=1 what cairo draws text into is compared loosely:
# another host's font rasteriser draws the letters' edges its own way
# (karte-gross.png by size and pixels within a tolerance,
# tests/windows/same_picture.py), and embeds the font's glyphs its own way
# (karte.pdf but its font programs, tests/windows/same_pdf.py).
loose=()
if [ "${LOOSE_PICTURES:-0}" = 1 ]; then
    loose=(-x karte-gross.png -x karte.pdf)
    while IFS= read -r picture; do
        case $picture in *.pdf) check=same_pdf.py ;; *) check=same_picture.py ;; esac
        echo "${picture#"$work/old/"}: $(python3 "$repo/tests/windows/$check" "$picture" \
            "$work/new/${picture#"$work/old/"}" || echo "$picture" >>"$work/pictures-differ")"
    done < <(find "$work/old" \( -name karte-gross.png -o -name karte.pdf \) | sort)
fi
if diff -r "${loose[@]}" "$work/old" "$work/new" && [ ! -e "$work/pictures-differ" ]; then
    echo "identical: $cases cases"
else
    echo "differences in the $cases cases above (old < >new)"
    exit 1
fi
