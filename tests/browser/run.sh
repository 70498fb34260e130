#!/usr/bin/env bash
# The browser test of lokator-seite: installs what it needs, makes a map run
# with {4,2} on the bundled base data and a list of labelled links, writes the
# pages and lets seite.test.mjs click through them in headless Chromium.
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

SEITE_PAGES="$pages" SEITE_LIST=ORTE.TXT SEITE_DEPS="$work/deps" SEITE_CHROMIUM="$browser" \
  node --test --test-reporter=spec "$here/seite.test.mjs"

# index.html on a crowded list: 120 lines in Berlin, 60 in Munich, some
# guessed, some without a code; the base data of the run above.
crowd="$work/gedraenge"
rm -rf "$crowd"
mkdir -p "$crowd"
cp "$pages/LOKATOR.PLZ" "$pages/LOKATOR.PLG" "$crowd/"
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
