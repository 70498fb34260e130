#!/usr/bin/env bash
# Times lokator-karte end to end on a generated member list of 20,000 rows
# (by default) saved as an .xlsx workbook of shared texts, as spreadsheet
# programs save it: the table read and checked, the lookup and the map, the
# pages, the folder written. Prints the wall time and peak memory of the
# whole run (from /usr/bin/time -v) and the seconds of each step (the run's
# own LOKATOR_ZEITEN line); no browser. Goal: under 2 s and under 128 MiB.
# Then the same with --mindestens 5, and a second run into the same folder.
# Builds nothing: pass the build folder (default ./build).
#
#   bench/karte.sh [BUILD_DIR] [ROWS]
set -euo pipefail

build_dir=${1:-./build}
rows=${2:-20000}
build=$(cd "$build_dir" && pwd)
karte=$build/lokator-karte
[[ -x $karte ]] || { echo "karte.sh: no lokator-karte in $build_dir (build the target lokator-karte first)" >&2; exit 2; }
[[ -f $build/base-data/LOKATOR.PLZ ]] || { echo "karte.sh: no base data in $build/base-data" >&2; exit 2; }
[[ -x /usr/bin/time ]] || bash "$(dirname "$0")/../scripts/apt-install.sh" time

work=$(mktemp -d "${TMPDIR:-/tmp}/karte-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Name, code, place and link over the codes of the table with their places,
# every 200th row a code the table lacks, every 500th one that is none.
python3 - "$build/base-data/LOKATOR.STT" "$work/mitglieder.xlsx" "$rows" <<'PY'
import random, sys, zipfile
from xml.sax.saxutils import escape
stt, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
places = []
for line in open(stt, encoding='cp437'):
    line = line.rstrip('\r\n')
    if len(line) > 6 and line[:5].isdigit():
        places.append((line[:5], line[6:]))
random.seed(42)
words = 'Neu Alt Ober Unter Bad Sankt Gross Klein Berg Tal Dorf Feld Hausen Heim Stadt Brunn Bach Burg'.split()
table = [['Name', 'PLZ', 'Ort', 'Webseite']]
for i in range(n):
    code, place = random.choice(places)
    if i % 200 == 17: code = '99999'
    if i % 500 == 11: code = '1O' + code[2:]
    name = random.choice(words) + random.choice(words)
    table.append([f'{name}, {random.choice(words)}', code, place, f'www.{name.lower()}.de' if random.random() < 0.3 else ''])
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
texts, index, xml = [], {}, []
for r, cells in enumerate(table, 1):
    out_cells = []
    for c, text in enumerate(cells):
        if text not in index:
            index[text] = len(texts)
            texts.append(text)
        out_cells.append(f'<c r="{chr(65 + c)}{r}" t="s"><v>{index[text]}</v></c>')
    xml.append(f'<row r="{r}">{"".join(out_cells)}</row>')
sst = f'<sst xmlns="{main}">' + ''.join(f'<si><t xml:space="preserve">{escape(t)}</t></si>' for t in texts) + '</sst>'
with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
               f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    z.writestr('xl/sharedStrings.xml', sst)
    z.writestr('xl/worksheets/sheet1.xml', f'<worksheet xmlns="{main}"><sheetData>{"".join(xml)}</sheetData></worksheet>')
PY

measure() {
    local label=$1
    shift
    (cd "$work" && LOKATOR_ZEITEN=1 /usr/bin/time -v "$karte" --basisdaten "$build/base-data" --leise "$@" \
        mitglieder.xlsx -o hochladen 2>"$work/time.txt" >/dev/null) || {
        tail -n 30 "$work/time.txt" >&2
        exit 1
    }
    wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    steps=$(grep '^Zeiten:' "$work/time.txt")
    printf '%-24s %8s s %10s KiB   %s\n' "$label" "$wall" "$peak" "$steps"
}

echo "lokator-karte, $rows rows from $(stat -c %s "$work/mitglieder.xlsx") bytes of .xlsx (goal: < 2 s, < 131072 KiB)"
measure "into a new folder"
measure "again, same folder"
measure "--mindestens 5" --mindestens 5
echo "folder: $(find "$work/hochladen" -type f | wc -l) files, $(du -sk "$work/hochladen" | cut -f1) KiB"
