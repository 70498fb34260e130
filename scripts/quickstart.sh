#!/usr/bin/env bash
# Builds lokator and runs the main job on a copy of the bundled data in
# ./work of the checkout (ignored by git), or in the folder given as the
# argument: base data first, then the map with its lists, then its web page.
# The build goes to ./build-quickstart, or to the second argument; it holds
# all that an install takes, so `cmake --install` works from it.
#   bash scripts/quickstart.sh [FOLDER [BUILD_FOLDER]]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-"$src/work"}
build=${2:-"$src/build-quickstart"}
bash "$src/scripts/install-deps.sh"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DLOKATOR_TESTS=OFF >/dev/null
build=$(cd "$build" && pwd)
cmake --build "$build" -j"$(nproc)"
mkdir -p "$work"
install -m 644 "$src"/data/LOKATOR.DAT "$src"/data/LOKATOR.BUL "$src"/data/LOKATOR.BRD "$src"/data/LISTE.TXT "$work"/
cd "$work"
"$build/lokator" LISTE.TXT create
"$build/lokator" LISTE.TXT KARTE '{4,2}'
"$build/lokator-seite"
echo
echo "Outputs in $work:"
ls -l "$work"
echo
echo "Coordinate lists: $work/LOKATOR.KOO and $work/LOKATOR.PRI (markers: LOKATOR.PMP)"
echo "Web page: open $work/index.html in a browser."
echo "To install: cmake --install $build --prefix ~/.local (or /usr/local, as root)"
