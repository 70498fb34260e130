#!/usr/bin/env bash
# The browser test of lokator-seite: installs what it needs, makes a map run
# with {4,2} on the bundled base data and a list of labelled links, writes the
# pages and lets seite.test.mjs click through them in headless Chromium; a
# second run's list holds links that would run script.
# Arguments: lokator, lokator-seite, the data folder, the input list, a work folder.
set -euo pipefail
lokator=$(realpath "$1") seite=$(realpath "$2") data=$(realpath "$3") list=$(realpath "$4")
mkdir -p "$5"
work=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)

bash "$here/../../scripts/install-browser-deps.sh" "$work/deps"
browser=$(command -v chromium) || { echo "chromium is not on PATH after its install" >&2; exit 1; }

pages="$work/pages"
rm -rf "$pages"
mkdir -p "$pages"
cp "$data/LOKATOR.DAT" "$data/LOKATOR.BUL" "$data/LOKATOR.BRD" "$pages/"
cp "$list" "$pages/ORTE.TXT"
cd "$pages"
if ! LOKATOR_TIME=4523100 "$lokator" ORTE.TXT KARTE create '{4,2}' >lokator.out 2>&1; then
  echo "the map run failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite"

# A second run with links that would run script, each beside one that must
# still work; {2,2}, whose image-map areas used to be of radius 0.
hostile="$work/hostile"
rm -rf "$hostile"
mkdir -p "$hostile"
cp LOKATOR.PLZ LOKATOR.PLG LOKATOR.STT "$hostile/"
cd "$hostile"
{
  printf '10117 drop javascript\tjavascript:alert(1)\r\n'
  printf '20095 drop mixed case\tJaVaScRiPt:alert(2)\r\n'
  printf '80331 drop tab inside\tjava\tscript:alert(3)\r\n'
  printf '50667 drop control characters\t\001\002 javascript:alert(4)\r\n'
  printf '60311 drop decimal colon\tjavascript&#58;alert(5)\r\n'
  printf '01067 drop hexadecimal colon\tjavascript&#x3A;alert(6)\r\n'
  printf '24103 drop named colon\tjavascript&colon;alert(7)\r\n'
  printf '70173 drop data\tdata:text/html,<script>alert(8)</script>\r\n'
  printf '66111 drop vbscript\tvbscript:msgbox(9)\r\n'
  printf '99084 drop blanks and a tab before\t  \013javascript:alert(10)\r\n'
  printf '28195 keep https\thttps://orte.test/eins\r\n'
  printf '30159 keep capitals\tHTTPS://ORTE.TEST/zwei?a=1&b=2\r\n'
  printf '04109 keep relative\tziel.html#drei\r\n'
  printf '90402 keep blanks before\t  https://orte.test/vier\r\n'
} >HOSTILE.TXT
printf '<!DOCTYPE html><title>Ziel</title>\n' >ziel.html
if ! LOKATOR_TIME=4523100 "$lokator" HOSTILE.TXT KARTE '{2,2}' >lokator.out 2>&1; then
  echo "the map run with hostile links failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite"

SEITE_PAGES="$pages" SEITE_LIST=ORTE.TXT SEITE_HOSTILE="$hostile" SEITE_HOSTILE_LIST=HOSTILE.TXT \
  SEITE_DEPS="$work/deps" SEITE_CHROMIUM="$browser" node --test --test-reporter=spec "$here/seite.test.mjs"

# index.html on a crowded list: 120 lines in Berlin, 60 in Munich, some
# guessed (one of them in Berlin's crowd), some without a code; the base
# data of the run above.
crowd="$work/gedraenge"
rm -rf "$crowd"
mkdir -p "$crowd"
cp "$pages/LOKATOR.PLZ" "$pages/LOKATOR.PLG" "$pages/LOKATOR.STT" "$crowd/"
cp "$here/../fixtures/seite/GEDRAENGE.TXT" "$crowd/"
cd "$crowd"
if ! LOKATOR_TIME=4523100 "$lokator" GEDRAENGE.TXT KARTE '{4,2}' >lokator.out 2>&1; then
  echo "the map run of the crowded list failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite" --titel "Mitglieder des Vereins"

SEITE_PAGES="$crowd" SEITE_LIST=GEDRAENGE.TXT SEITE_DEPS="$work/deps" SEITE_CHROMIUM="$browser" \
  node --test --test-reporter=spec "$here/index.test.mjs"

# The crowded list again for publishing: grouped by region, at least 3 each.
grouped="$work/verein"
rm -rf "$grouped"
mkdir -p "$grouped"
cp "$crowd"/LOKATOR* "$crowd/GEDRAENGE.TXT" "$grouped/"
cp "$pages/LOKATOR.STT" "$grouped/"
cd "$grouped"
"$seite" --mindestens 3 >seite.out

SEITE_GROUPED="$grouped" SEITE_PAGES="$crowd" SEITE_LIST=GEDRAENGE.TXT SEITE_DEPS="$work/deps" \
  SEITE_CHROMIUM="$browser" node --test --test-reporter=spec "$here/publish.test.mjs"

# A long list: 20,000 members, a third of them in the big cities; the page
# folds its entries' lines.
long="$work/mitglieder"
rm -rf "$long"
mkdir -p "$long"
cp "$pages/LOKATOR.PLZ" "$pages/LOKATOR.PLG" "$pages/LOKATOR.STT" "$long/"
cd "$long"
awk -v lines=20000 -f "$here/../fixtures/seite/mitglieder.awk" LOKATOR.PLZ >MITGLIEDER.TXT
if ! LOKATOR_TIME=4523100 "$lokator" MITGLIEDER.TXT KARTE '{4,2}' >lokator.out 2>&1; then
  echo "the map run of the long list failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite" --titel Mitglieder >seite.out
# The same printed with every line.
every="$work/mitglieder-alle"
rm -rf "$every"
mkdir -p "$every"
cp "$long"/LOKATOR* "$every/"
(cd "$every" && "$seite" --titel Mitglieder --druck alle >seite.out)

SEITE_PAGES="$long" SEITE_ALL="$every" SEITE_LIST=MITGLIEDER.TXT SEITE_DEPS="$work/deps" SEITE_CHROMIUM="$browser" \
  node --test --test-reporter=spec "$here/long.test.mjs"
# A handout: 20,000 lines over the country, a slide with a title of 80
# characters, its print; and a region whose list holds a few strays.
handout="$work/handout"
rm -rf "$handout"
mkdir -p "$handout"
cp "$pages/LOKATOR.PLZ" "$pages/LOKATOR.PLG" "$pages/LOKATOR.STT" "$handout/"
cd "$handout"
# Every code of the table in turn, the first ones of each thousand more often.
awk 'NR > 0 { code[n++] = $1 } END { for (i = 0; i < 20000; i++) { c = code[(i * 7919) % n]; if (i % 3 == 0) c = code[int(i / 3) % 40 * 37 % n]; printf "%s Kunde %d\r\n", c, i } }' \
  LOKATOR.PLZ >KUNDEN.TXT
if ! LOKATOR_TIME=4523100 "$lokator" KUNDEN.TXT KARTE '{4,2}' >lokator.out 2>&1; then
  echo "the map run of the handout failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite" --druck --titel "Kunden 2025 – alle Vertriebsgebiete in Deutschland, Stand 04.01.2025, ohne Lager" >seite.out

region="$work/region"
rm -rf "$region"
mkdir -p "$region"
cp "$pages/LOKATOR.PLZ" "$pages/LOKATOR.PLG" "$pages/LOKATOR.STT" "$region/"
cd "$region"
{
  awk '$1 ~ /^[789]/ && NR % 5 == 0 { printf "%s Kunde Süd %d\r\n", $1, NR }' LOKATOR.PLZ
  printf '20095 Kunde in Hamburg\r\n24103 Kunde in Kiel\r\n10117 Kunde in Berlin\r\n'
} >SUED.TXT
if ! LOKATOR_TIME=4523100 "$lokator" SUED.TXT KARTE '{4,2}' >lokator.out 2>&1; then
  echo "the map run of the region failed:" >&2
  cat lokator.out >&2
  exit 1
fi
"$seite" --ausschnitt --titel "Kunden Süd" >seite.out

SEITE_HANDOUT="$handout" SEITE_REGION="$region" SEITE_DEPS="$work/deps" SEITE_CHROMIUM="$browser" \
  node --test --test-reporter=spec "$here/handout.test.mjs"
