#!/usr/bin/env bash
# Builds lokator and runs the main job on a copy of the bundled data in
# ./work of the checkout (ignored by git), or in the folder given as the
# argument: base data first, then the map with its lists, then its web page.
#   bash scripts/quickstart.sh [FOLDER]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-"$src/work"}
bash "$src/scripts/install-deps.sh"
cmake -S "$src" -B "$src/build-quickstart" -DCMAKE_BUILD_TYPE=Release -DLOKATOR_TESTS=OFF >/dev/null
cmake --build "$src/build-quickstart" -j"$(nproc)" --target lokator msort lokator-seite
mkdir -p "$work"
install -m 644 "$src"/data/LOKATOR.DAT "$src"/data/LOKATOR.BUL "$src"/data/LOKATOR.BRD "$src"/data/LISTE.TXT "$work"/
cd "$work"
"$src/build-quickstart/lokator" LISTE.TXT create
"$src/build-quickstart/lokator" LISTE.TXT KARTE '{4,2}'
"$src/build-quickstart/lokator-seite"
echo
echo "Outputs in $work:"
ls -l "$work"
echo
echo "Coordinate lists: $work/LOKATOR.KOO and $work/LOKATOR.PRI (markers: LOKATOR.PMP)"
echo "Web page: open $work/index.html in a browser."
