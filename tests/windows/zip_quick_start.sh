#!/usr/bin/env bash
# The Windows zip as a user gets it, under the emulator (Wine):
#
#   zip_quick_start.sh BUILD_DIR WINE_RUN
#
# cpack packs BUILD_DIR; the zip is unpacked into a folder of C:\ whose name
# holds a blank and an umlaut, in a Wine prefix made for this test alone, so
# that nothing of the build folder or of another prefix can help. Then every program says its version, and the README's
# three commands run on examples\mitglieder.csv copied into a folder of
# their own, each program by its full path: the sheet's report is the one
# the README shows, the map run takes the base data from data\ beside
# lokator.exe, and the page names the files to upload, all of them there.
set -euo pipefail
[ $# = 2 ] || { echo "usage: zip_quick_start.sh BUILD_DIR WINE_RUN" >&2; exit 2; }
build=$(cd "$1" && pwd) wine_run=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-zip-XXXXXX")
prefix=$work/wine
# The prefix's Wine server goes first: it writes the prefix as it ends.
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

(cd "$build" && cpack -G ZIP -B "$work/pack" >/dev/null)
zip=$(ls "$work"/pack/lokator-*-windows-x64.zip)
folder=$(basename "$zip" .zip)
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
run() { "$wine_run" "$prefix" "$@"; }
run cmd /c exit
place="Jürgen Müller"
# Unpacked as Explorer's "Extract All" does, into a folder of the zip's name.
top="$prefix/drive_c/$place/$folder"
mkdir -p "$top"
unzip -q "$zip" -d "$top"
[ ! -d "$top/$folder" ] || fail "the zip holds a folder of its own name: unpacked, the programs lie one deeper"
windows="C:\\$place\\$folder"
for file in lokator.exe msort.exe lokator-liste.exe lokator-seite.exe lokator-daten.exe README.md LICENSE COPYRIGHT.txt \
    data/LOKATOR.PLZ data/LOKATOR.PLG data/LOKATOR.STT data/README.md fonts/DejaVuSans.ttf \
    fonts/DejaVuSans-Bold.ttf fonts/LICENSE-DejaVu.txt doc/lokator.1.html doc/lokator-liste.1.html \
    doc/lokator-seite.1.html doc/windows.md licences/cairo.txt licences/libcsv.txt licences/common-licenses/LGPL-2.1 \
    licences/SOURCES.txt examples/mitglieder.csv; do
    [ -s "$top/$file" ] || fail "the zip lacks $file"
done

for program in lokator lokator-liste lokator-seite lokator-daten; do
    version=$(run "$windows\\$program.exe" --version 2>&1) || fail "$program.exe --version: status $?"
    case $version in
        "$program "[0-9]*) ;;
        *"Version "[0-9]*) ;;
        *) fail "$program.exe --version said: $version" ;;
    esac
done

mkdir "$prefix/drive_c/Mitglieder"
cp "$top/examples/mitglieder.csv" "$prefix/drive_c/Mitglieder/"
cd "$prefix/drive_c/Mitglieder"
run "$windows\\lokator-liste.exe" --zustimmung Zustimmung mitglieder.csv -o LISTE.TXT 2>"$work/liste.err" ||
    fail "lokator-liste.exe: status $?: $(cat "$work/liste.err")"
# The report as the README shows it below the commands, where the base data
# lie in the working folder; here they are the unpacked ones, which the
# report names.
installed="$windows\\data\\LOKATOR.PLZ"
for_sed=${installed//\\/\\\\}
awk '/^<!-- output: lokator-liste --zustimmung Zustimmung mitglieder.csv -->$/ { on = 1; next }
     on && /^```$/ { if (++fence == 2) exit; next }
     on && fence == 1 { print }' "$source_dir/README.md" |
    sed -e "1a LOKATOR.PLZ fehlt im Arbeitsordner, geprüft wird mit $for_sed." \
        -e "s/steht nicht in LOKATOR.PLZ /steht nicht in $for_sed /" >"$work/liste.expected"
[ -s "$work/liste.expected" ] || fail "the README shows no report of lokator-liste"
diff -u "$work/liste.expected" "$work/liste.err" || fail "lokator-liste.exe: another report than the README's"
run "$windows\\lokator.exe" LISTE.TXT KARTE '{4,2}' >"$work/karte.out" 2>&1 ||
    fail "lokator.exe: status $?: $(cat "$work/karte.out")"
[ ! -e LOKATOR.PLZ ] || fail "lokator.exe copied the base data into the folder"
for file in LOKATOR.KOO LOKATOR.BMP LOKATOR.MAP; do [ -s "$file" ] || fail "lokator.exe wrote no $file"; done
run "$windows\\lokator-seite.exe" --titel "Unsere Mitglieder" >"$work/seite.out" 2>&1 ||
    fail "lokator-seite.exe: status $?: $(cat "$work/seite.out")"
upload=$(sed -n 's/^Auf den Webserver kopieren: //p' "$work/seite.out" | tr -d '\r')
[ -n "$upload" ] || fail "lokator-seite.exe named nothing to upload: $(cat "$work/seite.out")"
for file in $upload karte-gross.png; do [ -s "$file" ] || fail "lokator-seite.exe named $file but wrote none"; done
grep -q "Unsere Mitglieder" index.html || fail "index.html lacks its title"

# lokator-karte.exe, the three in one, with the base data of the zip: every
# file that lokator-seite.exe named to upload, and nothing beside the folder.
for file in lokator-karte.exe doc/lokator-karte.1.html; do [ -s "$top/$file" ] || fail "the zip lacks $file"; done
version=$(run "$windows\\lokator-karte.exe" --version 2>&1) || fail "lokator-karte.exe --version: status $?"
[[ $version == "lokator-karte "[0-9]* ]] || fail "lokator-karte.exe --version said: $version"
mkdir "$prefix/drive_c/Karte"
cp "$top/examples/mitglieder.csv" "$prefix/drive_c/Karte/"
cd "$prefix/drive_c/Karte"
run "$windows\\lokator-karte.exe" --zustimmung Zustimmung mitglieder.csv -o hochladen >"$work/karte.out" 2>&1 ||
    fail "lokator-karte.exe: status $?: $(cat "$work/karte.out")"
for file in $upload; do [ -s "hochladen/$file" ] || fail "lokator-karte.exe wrote no $file"; done
[ "$(ls -A)" = "$(printf 'hochladen\nmitglieder.csv')" ] || fail "lokator-karte.exe left $(ls -A | tr '\n' ' ')"

[ "$failures" = 0 ] || exit 1
echo "the zip's programs ran the quick start in a fresh Wine prefix"
