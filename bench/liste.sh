#!/usr/bin/env bash
# Times lokator-liste on a generated member list (CSV, ';', CR LF, quoted
# fields, a few codes to repair, to report and to leave out), with the
# checks against the base data on, and prints the wall time and peak memory
# of each run, from /usr/bin/time -v; then the same list's table written
# back with its places (--koordinaten), as the CSV file and as an .xlsx
# workbook of the same rows (edited, not written anew), and a CSV file with
# one row of 16,384 fields among 100,000; then three workbooks that unfold to a million
# rows (see below). Builds nothing:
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

# The checks run against the base data the build made, in the working folder.
base=$(cd "$build_dir" && pwd)/base-data
for f in LOKATOR.PLZ LOKATOR.STT; do
    [[ -f $base/$f ]] || { echo "liste.sh: no $f in $base (build the target lokator_base_data first)" >&2; exit 2; }
    cp "$base/$f" "$work/"
done

# Name, street, code, place, country, link, over codes of the table with
# their places from LOKATOR.STT: every 50th row writes its code as a number,
# so that codes below 10000 lose their leading zero, every 100th has a place
# of another code, every 200th a code the table lacks, every 300th another
# country, every 500th no code. Deterministic for a given seed.
generate() {
    iconv -f cp437 -t utf-8 "$work/LOKATOR.STT" | tr -d '\r' | mawk -v n="$1" -v seed="$2" '
    { code[NR] = substr($0, 1, 5); place[NR] = substr($0, 7) }
    END {
        srand(seed)
        nw = split("Neu Alt Ober Unter Bad Sankt Gross Klein Berg Tal Dorf Feld Hausen " \
                   "Heim Stadt Brunn Bach Burg Hof Wald Au Weiler Kirchen Ried Stein Lohe", w, " ")
        printf "Name;Straße;PLZ;Ort;Land;Webseite\r\n"
        for (i = 0; i < n; i++) {
            name = w[int(rand() * nw) + 1] w[int(rand() * nw) + 1]
            k = int(rand() * NR) + 1
            c = code[k]; p = place[k]; land = "DE"
            if (i % 50 == 7) c = sprintf("%d", c + 0)
            if (i % 100 == 13) p = place[int(rand() * NR) + 1]
            if (i % 200 == 17) c = "99999"
            if (i % 300 == 19) { c = "8001"; p = "Zürich"; land = "CH" }
            if (i % 500 == 11) c = "1O" substr(c, 3)
            link = rand() < 0.3 ? "www." tolower(name) ".de" : ""
            printf "\"%s, %s\";Hauptstr. %d;%s;%s;%s;%s\r\n", name, w[int(rand() * nw) + 1], i % 200 + 1,
                   c, p, land, link
        }
    }'
}

printf '%10s %10s %10s %12s\n' rows bytes seconds peak_kib
for rows in "${sizes[@]}"; do
    generate "$rows" 42 >"$work/mitglieder.csv"
    (cd "$work" && /usr/bin/time -v "$liste" mitglieder.csv -o LISTE.TXT 2>"$work/time.txt" >/dev/null) || {
        tail -n 30 "$work/time.txt" >&2
        exit 1
    }
    wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    written=$(wc -l <"$work/LISTE.TXT")
    printf '%10s %10s %10s %12s   (%s lines written)\n' "$rows" "$(stat -c %s "$work/mitglieder.csv")" "$wall" "$peak" "$written"
done

# The table back with its places: the last list's CSV file, and the same rows
# as a workbook of shared texts, as spreadsheet programs save it.
python3 - "$work" <<'PY'
import csv, sys, zipfile
from xml.sax.saxutils import escape
work = sys.argv[1]
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
with open(f'{work}/mitglieder.csv', encoding='utf-8', newline='') as f:
    table = list(csv.reader(f, delimiter=';'))
texts, index, rows = [], {}, []
for r, cells in enumerate(table, 1):
    out = []
    for c, text in enumerate(cells):
        if text not in index:
            index[text] = len(texts)
            texts.append(text)
        out.append(f'<c r="{chr(65 + c)}{r}" t="s"><v>{index[text]}</v></c>')
    rows.append(f'<row r="{r}">{"".join(out)}</row>')
sst = f'<sst xmlns="{main}">' + ''.join(f'<si><t xml:space="preserve">{escape(t)}</t></si>' for t in texts) + '</sst>'
with zipfile.ZipFile(f'{work}/mitglieder.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
               f'<Relationship Id="rId2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>')
    z.writestr('xl/sharedStrings.xml', sst)
    z.writestr('xl/worksheets/sheet1.xml', f'<worksheet xmlns="{main}"><sheetData>{"".join(rows)}</sheetData></worksheet>')
PY

# A CSV file of 100,000 short rows with one row of 16,384 fields among them:
# what it costs must grow with the rows, not with rows times the widest.
mawk -v n=100000 'BEGIN {
    printf "Name;PLZ;Ort\r\n"
    for (i = 0; i < n; i++) {
        if (i == 500) { printf "Breit;10117"; for (k = 2; k < 16384; k++) printf ";x"; printf "\r\n"; continue }
        printf "Kunde %d;%05d;Ort\r\n", i, 10115 + i % 5
    }
}' >"$work/breit.csv"

printf '\n%-22s %10s %10s %12s\n' "--koordinaten" bytes seconds peak_kib
for table in mitglieder.csv mitglieder.xlsx breit.csv; do
    back=zurueck.${table##*.}
    (cd "$work" && /usr/bin/time -v "$liste" --koordinaten "$table" -o "$back" 2>"$work/time.txt" >/dev/null) || {
        tail -n 30 "$work/time.txt" >&2
        exit 1
    }
    wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    printf '%-22s %10s %10s %12s   (%s written back, %s bytes)\n' "$table" "$(stat -c %s "$work/$table")" "$wall" "$peak" "$back" "$(stat -c %s "$work/$back")"
done

# Workbooks that unfold: a header, 1,000 members, then the empty rows up to
# the sheet's last (row 1,048,576): in one repeated row as the spreadsheet
# program saves an .ods; the same rows written out one by one; and an .xlsx
# whose million empty rows each hold one cell at column XFD.
python3 - "$work" <<'PY'
import sys, zipfile
work = sys.argv[1]
office = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"')
def cell(value, number=False):
    if number:
        return f'<table:table-cell office:value-type="float" office:value="{value}"><text:p>{value}</text:p></table:table-cell>'
    return f'<table:table-cell office:value-type="string"><text:p>{value}</text:p></table:table-cell>'
rest = '<table:table-cell table:number-columns-repeated="1022"/>'
members = ['<table:table-row>' + cell('PLZ') + cell('Ort') + rest + '</table:table-row>']
members += ['<table:table-row>' + cell(10000 + 37 * i, True) + cell(f'Ort {i}') + rest + '</table:table-row>'
            for i in range(1000)]
empty = '<table:table-row%s><table:table-cell table:number-columns-repeated="1024"/></table:table-row>'
tail = 1048576 - len(members)
def ods(name, rows):
    content = (f'<?xml version="1.0" encoding="UTF-8"?><office:document-content {office}><office:body>'
               f'<office:spreadsheet><table:table table:name="Mitglieder">{rows}</table:table>'
               '</office:spreadsheet></office:body></office:document-content>')
    with zipfile.ZipFile(f'{work}/{name}', 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
        z.writestr('content.xml', content)
ods('repeated.ods', ''.join(members) + empty % f' table:number-rows-repeated="{tail}"')
ods('written_out.ods', ''.join(members) + (empty % '') * tail)
main = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
rows = '<row r="1"><c r="A1" t="inlineStr"><is><t>PLZ</t></is></c></row>'
rows += ''.join(f'<row r="{r}"><c r="A{r}"><v>{10000 + r}</v></c></row>' for r in range(2, 1002))
rows += '<row><c r="XFD1"/></row>' * (1048576 - 1001)
with zipfile.ZipFile(f'{work}/xfd.xlsx', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('xl/workbook.xml', f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets><sheet name="L" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               f'<Relationship Id="rId1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', f'<worksheet xmlns="{main}"><sheetData>{rows}</sheetData></worksheet>')
PY

printf '\n%-16s %10s %12s %10s %12s\n' workbook bytes unpacked seconds peak_kib
for book in repeated.ods written_out.ods xfd.xlsx; do
    /usr/bin/time -v "$liste" "$work/$book" -o "$work/LISTE.TXT" 2>"$work/time.txt" >/dev/null || {
        tail -n 30 "$work/time.txt" >&2
        exit 1
    }
    wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    unpacked=$(python3 -c 'import sys, zipfile; print(sum(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))' "$work/$book")
    printf '%-16s %10s %12s %10s %12s   (%s lines written)\n' "$book" "$(stat -c %s "$work/$book")" "$unpacked" "$wall" "$peak" "$(wc -l <"$work/LISTE.TXT")"
done

# The repeated .ods back with its places: edited, its million empty rows
# left as the one repeated row they are.
(cd "$work" && /usr/bin/time -v "$liste" --koordinaten repeated.ods -o zurueck.ods 2>"$work/time.txt" >/dev/null) || {
    tail -n 30 "$work/time.txt" >&2
    exit 1
}
wall=$(mawk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
peak=$(mawk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
printf '%-16s %10s %12s %10s %12s   (--koordinaten, zurueck.ods %s bytes)\n' repeated.ods "$(stat -c %s "$work/repeated.ods")" "" "$wall" "$peak" "$(stat -c %s "$work/zurueck.ods")"
