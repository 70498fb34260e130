#!/usr/bin/env bash
# How well lokator-liste's checks name what is wrong in a member list and
# only that, with the hint each kind needs: a generated sheet of a club (title rows, then rows of known
# kinds over the real base data: correct rows written as people and the
# post write places, and wrong ones: foreign codes with and without their
# Land, wrong places, typos, unknown codes, links no browser opens, PLZ and
# Ort swapped), run through lokator-liste; prints per kind how many rows the
# report named, how many wrong rows it missed and how many correct rows it
# named (false alarms). Builds nothing: pass the build folder (default
# ./build) and a seed; LISTE_CHECKS_SHOW=1 prints each row missed or named
# by mistake with what the report said of it.
#
#   bench/liste_checks.sh [BUILD_DIR] [SEED]
set -euo pipefail

build_dir=${1:-./build}
seed=${2:-7}
liste=$(cd "$build_dir" && pwd)/lokator-liste
base=$(cd "$build_dir" && pwd)/base-data
[[ -x $liste ]] || { echo "liste_checks.sh: no lokator-liste in $build_dir" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/liste-checks.XXXXXX")
trap 'rm -rf "$work"' EXIT
for f in LOKATOR.PLZ LOKATOR.STT; do
    [[ -f $base/$f ]] || { echo "liste_checks.sh: no $f in $base" >&2; exit 2; }
    cp "$base/$f" "$work/"
done

python3 - "$work" "$seed" "$liste" <<'EOF'
import collections, random, re, subprocess, sys

work, seed, liste = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rnd = random.Random(seed)
places = collections.defaultdict(list)
for line in open(f"{work}/LOKATOR.STT", encoding="cp437"):
    line = line.rstrip("\r\n")
    if len(line) > 6:
        places[line[:5]].append(line[6:])
codes = sorted(places)
known = set(l[:5] for l in open(f"{work}/LOKATOR.PLZ", encoding="cp437"))

def short(name):
    return re.split(r"[-(/,]", name)[0].strip()

# Codes of the big towns, for districts written after a blank.
towns = collections.defaultdict(list)
for code in codes:
    towns[short(places[code][0])].append(code)
big = [t for t, c in towns.items() if len(c) >= 20]
districts = ["Altstadt", "Nord", "Süd", "Mitte", "Giesing", "Neustadt", "Ost", "West", "Zentrum"]

# The post's short forms: an ending by its initials ("Rothenburg ob der
# Tauber" as "Rothenburg o.d.T."), "Sankt" as "St.".
ending = re.compile(r" (ob|an|am|im|in|bei|vor) (.+)$")
def abbreviated(name):
    name = name.replace("Sankt ", "St. ")
    m = ending.search(name)
    if not m:
        return name
    words = [m.group(1)] + m.group(2).split()
    return name[:m.start()] + " " + "".join(w[0] + "." for w in words)
abbreviable = [(c, p) for c in codes for p in places[c] if abbreviated(p) != p and "(" not in p]
parts = [(c, p.split("-", 1)[1]) for c in codes for p in places[c] if "-" in p and short(p) != p.split("-", 1)[1]]

# Four digits abroad: Austrian and Swiss codes with their towns.
foreign = [("4600", "Wels", "AT"), ("4910", "Ried im Innkreis", "AT"), ("4860", "Lenzing", "AT"),
           ("8280", "Kreuzlingen", "CH"), ("1010", "Wien", "AT"), ("5020", "Salzburg", "AT"),
           ("6020", "Innsbruck", "AT"), ("8010", "Graz", "AT"), ("4020", "Linz", "AT"),
           ("9020", "Klagenfurt", "AT"), ("8001", "Zürich", "CH"), ("3011", "Bern", "CH"),
           ("4051", "Basel", "CH"), ("6003", "Luzern", "CH"), ("9000", "St. Gallen", "CH"),
           ("1201", "Genf", "CH"), ("6900", "Lugano", "CH"), ("7000", "Chur", "CH"),
           ("8400", "Winterthur", "CH"), ("2500", "Biel", "CH"), ("3100", "St. Pölten", "AT"),
           ("6900", "Bregenz", "AT"), ("4400", "Steyr", "AT"), ("5400", "Hallein", "AT")]

rows = []  # (kind, wrong, cells)
def add(kind, wrong, code, place, land="", link=""):
    rows.append((kind, wrong, [f"Mitglied {len(rows) + 1}", "Weg 1", code, place, land, link]))

for _ in range(150):
    c = rnd.choice(codes)
    add("richtig: Ort wie in den Grunddaten", False, c, short(places[c][0]))
for _ in range(40):
    t = rnd.choice(big)
    add("richtig: Stadtteil nach Leerzeichen", False, rnd.choice(towns[t]), f"{t} {rnd.choice(districts)}")
for _ in range(40):
    c, p = rnd.choice(abbreviable)
    add("richtig: Abkürzung der Post", False, c, abbreviated(p))
for _ in range(30):
    c, p = rnd.choice(parts)
    add("richtig: Ortsteil der Gemeinde", False, c, p)
for _ in range(40):
    c = rnd.choice([c for c in codes if c.startswith("0")])
    add("richtig: PLZ ohne führende Null", False, c[1:], short(places[c][0]))
for _ in range(30):
    c = rnd.choice(codes)
    add("richtig: Link", False, c, short(places[c][0]),
        link=rnd.choice(["www.verein-{}.de", "https://verein-{}.de/", "info@verein-{}.de", "verein-{}.de"]).format(c))
for code, town, land in foreign:
    add("falsch: PLZ aus AT/CH ohne Land", True, code, town)
for code, town, land in foreign[:12]:
    add("falsch: PLZ aus AT/CH mit Land", True, code, town, land)
for _ in range(30):
    c, other = rnd.sample(codes, 2)
    while short(places[c][0]) == short(places[other][0]):
        c, other = rnd.sample(codes, 2)
    add("falsch: Ort einer anderen PLZ", True, c, short(places[other][0]))
for _ in range(20):
    c = rnd.choice(codes)
    add("falsch: Tippfehler in der PLZ", True, c[:2] + "O" + c[3:], short(places[c][0]))
for _ in range(20):
    t = rnd.choice(big)
    lo, hi = min(towns[t]), max(towns[t])
    gaps = [f"{n:05d}" for n in range(int(lo), int(hi)) if f"{n:05d}" not in known]
    add("falsch: unbekannte PLZ, bekannter Ort", True, rnd.choice(gaps), t)
for _ in range(20):
    c = rnd.choice(codes)
    add("falsch: Link mit Komma", True, c, short(places[c][0]), link=f"www.reisen-{c},de")
for _ in range(15):
    c = rnd.choice(codes)
    add("falsch: PLZ und Ort vertauscht", True, short(places[c][0]), c)
rnd.shuffle(rows)

title = ["Mitglieder des Vereins, Stand 01.03.2025", "", "Name;Straße;PLZ;Ort;Land;Webseite"]
with open(f"{work}/sheet.csv", "w", encoding="utf-8") as f:
    f.write("\n".join(title) + "\n")
    for _, _, cells in rows:
        f.write(";".join(cells) + "\n")
first = len(title) + 1  # the sheet's row of rows[0]
report = subprocess.run([liste, "--ausfuehrlich", "sheet.csv", "-o", "LISTE.TXT"], cwd=work,
                        capture_output=True, text=True).stderr

# What a kind must be named with, beyond its row.
needs = {"falsch: unbekannte PLZ, bekannter Ort": " hat ", "falsch: PLZ und Ort vertauscht": "vertauscht?",
         "falsch: PLZ aus AT/CH ohne Land": "keine deutsche PLZ", "falsch: Link mit Komma": "keine Adresse"}
said = collections.defaultdict(list)
for line in report.splitlines():
    m = re.match(r"Zeile (\d+)(?: \(Listenzeile \d+\))?: (.*)", line)
    # Repairs alone name nothing wrong.
    if m and not re.search(r"“ als \d{5} übernommen\.$", m.group(2)):
        said[int(m.group(1))].append(m.group(2))
named = {row for row, texts in said.items()}
for i, (kind, _, cells) in enumerate(rows):
    if kind in needs and not any(needs[kind] in text for text in said.get(first + i, [])):
        named.discard(first + i)
show = bool(int(__import__("os").environ.get("LISTE_CHECKS_SHOW", "0")))
tally = collections.OrderedDict()
for i, (kind, wrong, _) in enumerate(rows):
    t = tally.setdefault(kind, [0, 0, 0, 0])
    t[0] += 1
    hit = first + i in named
    t[1] += hit
    t[2] += wrong and not hit
    t[3] += (not wrong) and hit
    if show and hit != wrong:
        print(f"{kind}: {';'.join(rows[i][2][2:])} -> {said.get(first + i, ['(nichts)'])}")
print(f"{'Art':42} {'Zeilen':>6} {'genannt':>8} {'verpasst':>9} {'Fehlalarm':>10}")
for kind, (n, hit, missed, false) in sorted(tally.items()):
    print(f"{kind:42} {n:6} {hit:8} {missed:9} {false:10}")
wrong = [t for k, t in tally.items() if k.startswith("falsch")]
right = [t for k, t in tally.items() if k.startswith("richtig")]
print(f"falsche Zeilen: {sum(t[0] for t in wrong)}, genannt {sum(t[1] for t in wrong)}; "
      f"richtige Zeilen: {sum(t[0] for t in right)}, Fehlalarme {sum(t[3] for t in right)}")
EOF
