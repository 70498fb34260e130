#!/usr/bin/env bash
# Times lokator-seite on map runs of 200, 2,000 and 20,000 lines (every code of
# the bundled table, a third of the lines in Berlin, Hamburg and Munich, some
# guessed, some without a code: tests/fixtures/seite/mitglieder.awk), gives its peak memory and the size of
# index.html, and loads the page in headless Chromium beside a page of the
# same places made with the npm registry's script map library and its
# marker-cluster plug-in (bench/peer/make-page.mjs): median of 5 fresh loads
# each, on a phone (390 x 844) and a desktop (1440 x 900), at full speed and
# with the CPU slowed 4 times, and the ratio of the two.
#
# Usage: bench/seite.sh [BUILD_DIR] (default ./build; lokator, msort and
#        lokator-seite are built there)
# Environment: LOKATOR_TIME (default 4523100), SIZES (default "200 2000
#              20000"; LINES=N measures N lines alone), KEEP=1, NO_BROWSER=1
#              (skips the loads in Chromium), NO_PEER=1 (index.html alone),
#              SEITE_OPTIONS (more options for lokator-seite, such as
#              "--mindestens 3 --druck").
# Goals at 20,000 lines: lokator-seite under 1 s and 32 MiB, index.html at
# most 1.2 MB (1200000 bytes), its load at 390 px no slower than the peer's;
# every linked label of the list in the accessibility tree at load (in a list
# of more than 1,000 lines: in its entry's fold, whose summary is), and the
# page's height the same at its end.
# "load" is the navigation's load event; "settled" the first frame painted
# after it, when the page has been laid out whole.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-./build}" && pwd)
sizes=${LINES:-${SIZES:-200 2000 20000}}
export LOKATOR_TIME=${LOKATOR_TIME:-4523100}
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time" >&2; exit 1; }
cmake --build "$build" --target lokator msort lokator-seite >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/lokator-seite-bench-XXXXXX")
cleanup() { [ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
cp "$repo"/data/LOKATOR.DAT "$repo"/data/LOKATOR.BUL "$repo"/data/LOKATOR.BRD "$repo"/data/LISTE.TXT .
"$build"/lokator LISTE.TXT create >create.log 2>&1

if [ "${NO_BROWSER:-0}" != 1 ]; then
  deps="$build/tests/browser/deps"
  bash "$repo/scripts/install-browser-deps.sh" "$deps" >/dev/null
  if [ "${NO_PEER:-0}" != 1 ]; then
    # Pinned, so that a later run measures against the same peer.
    peer_deps="$build/bench/peer-deps"
    peer_packages=(leaflet@1.9.4 leaflet.markercluster@1.5.3)
    if [ "$(cat "$peer_deps/installed" 2>/dev/null)" != "${peer_packages[*]}" ]; then
      mkdir -p "$peer_deps"
      npm install --prefix "$peer_deps" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
        "${peer_packages[@]}" >/dev/null
      echo "${peer_packages[*]}" >"$peer_deps/installed"
    fi
  fi
fi

for lines in $sizes; do
  run="$work/$lines"
  mkdir -p "$run"
  cp LOKATOR.PLZ LOKATOR.PLG LOKATOR.STT "$run/"
  cd "$run"
  echo "== $lines lines"
  mawk -v lines="$lines" -f "$repo/tests/fixtures/seite/mitglieder.awk" LOKATOR.PLZ >MITGLIEDER.TXT

  /usr/bin/time -f "%e %M" -o map-time.txt "$build"/lokator MITGLIEDER.TXT KARTE '{4,2}' >map.log 2>&1
  read -r map_seconds map_kib <map-time.txt
  echo "lokator MITGLIEDER.TXT KARTE '{4,2}': ${map_seconds} s (not part of the goal)"

  # shellcheck disable=SC2086 # the options are words of their own
  /usr/bin/time -f "%e %M" -o time.txt "$build"/lokator-seite --titel "Mitglieder" ${SEITE_OPTIONS:-} >seite.log 2>&1 || {
    cat seite.log >&2
    exit 1
  }
  read -r seconds kib <time.txt
  size=$(stat -c %s index.html)
  markers=$( (grep -o '<a id="k' index.html || true) | wc -l)
  # A page of groups has one set of markers only.
  wide=$( (grep -o '<a id="w' index.html || true) | wc -l)
  echo "lokator-seite ${SEITE_OPTIONS:-}: ${seconds} s, peak ${kib} KiB (goal at 20,000 lines: under 1 s, 32768 KiB)"
  echo "index.html: ${size} bytes, ${markers} markers on a phone, ${wide} on a wide screen (goal at 20,000 lines: at most 1200000 bytes)"
  echo "orte.geojson: $(stat -c %s orte.geojson) bytes, orte.csv: $(stat -c %s orte.csv) bytes, orte.xlsx: $(stat -c %s orte.xlsx) bytes"
  echo "karte.svg: $(stat -c %s karte.svg) bytes, karte-gross.png: $(stat -c %s karte-gross.png) bytes"

  [ "${NO_BROWSER:-0}" = 1 ] && { cd "$work"; continue; }
  peer=
  if [ "${NO_PEER:-0}" != 1 ]; then
    node "$repo/bench/peer/make-page.mjs" "$peer_deps" orte.geojson peer
    peer=peer/index.html
  fi
  DEPS="$deps" CHROMIUM="$(command -v chromium)" PEER="$peer" node "$repo/bench/seite-load.mjs" index.html
  cd "$work"
done
