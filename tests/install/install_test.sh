#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would,
# away from the source tree; then packs it with CPack and lists the package.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lokator-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LOKATOR_TIME=4523100

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
seite=$( [ -x "$build/lokator-seite" ] && echo lokator-seite || true )
for f in bin/lokator bin/msort ${seite:+bin/$seite} share/lokator/LOKATOR.PLZ share/lokator/LOKATOR.PLG \
         share/lokator/LOKATOR.DAT share/lokator/LOKATOR.BUL share/lokator/LOKATOR.BRD share/lokator/LISTE.TXT \
         share/man/man1/lokator.1 share/man/man1/msort.1 ${seite:+share/man/man1/$seite.1} \
         share/doc/lokator/copyright; do
    [ -e "$prefix/$f" ] || fail "$f not installed"
done
"$prefix/bin/lokator" --version | grep -qx "lokator [0-9.]*" || fail "--version"

# The whole job on a copy of the installed data.
work=$tmp/work
mkdir "$work"
cp "$prefix"/share/lokator/* "$work"/
chmod u+w "$work"/*
rm "$work"/LOKATOR.PLZ "$work"/LOKATOR.PLG
cd "$work"
"$prefix/bin/lokator" LISTE.TXT create >create.log 2>&1 || fail "create: $(cat create.log)"
cmp LOKATOR.PLZ "$prefix/share/lokator/LOKATOR.PLZ" || fail "the installed table differs from a create"
"$prefix/bin/lokator" LISTE.TXT KARTE '{4,2}' >map.log 2>&1 || fail "map run: $(cat map.log)"
[ "$(stat -c %s LOKATOR.BMP)" = 153718 ] || fail "LOKATOR.BMP"
if [ -n "$seite" ]; then
    "$prefix/bin/$seite" >seite.log 2>&1 || fail "$seite: $(cat seite.log)"
    [ -s karte.html ] && [ -s index.html ] && [ -s karte.png ] || fail "$seite wrote no page"
fi

# A folder of the user's own: only a list, the installed table and border file are read.
own=$tmp/own
mkdir "$own"
cd "$own"
printf '10117 Berlin\r\n80331 M\x81nchen\r\n' >meine.txt
"$prefix/bin/lokator" meine.txt >out.log 2>&1 || fail "lookup with the installed table: $(cat out.log)"
grep -q "LOKATOR.PLZ fehlt im Arbeitsordner, gelesen wird $prefix/share/lokator/LOKATOR.PLZ" out.log ||
    fail "no line names the installed table: $(cat out.log)"
grep -q '^10117  13.39  52.52' LOKATOR.KOO || fail "LOKATOR.KOO: $(cat LOKATOR.KOO)"
"$prefix/bin/lokator" meine.txt KARTE >map.log 2>&1 || fail "map with the installed border: $(cat map.log)"
grep -q "LOKATOR.PLG fehlt im Arbeitsordner, gelesen wird $prefix/share/lokator/LOKATOR.PLG" map.log ||
    fail "no line names the installed border file"
[ -s LOKATOR.BMP ] || fail "no map from the installed border file"
if [ -n "$seite" ]; then
    "$prefix/bin/$seite" >seite.log 2>&1 || fail "$seite with the installed border file: $(cat seite.log)"
    [ -s index.html ] || fail "$seite wrote no index.html with the installed border file"
fi

# The Debian package holds the same files.
cd "$build"
cpack -G DEB -B "$tmp/pack" >/dev/null || fail "cpack"
deb=$(ls "$tmp"/pack/*.deb)
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/lokator ./usr/bin/msort ${seite:+./usr/bin/$seite} ./usr/share/lokator/LOKATOR.PLZ \
         ./usr/share/lokator/LOKATOR.PLG ./usr/share/lokator/LOKATOR.DAT ./usr/share/man/man1/lokator.1 \
         ./usr/share/man/man1/msort.1 ./usr/share/doc/lokator/copyright; do
    grep -q " $f\$" <<<"$contents" || fail "$f not in the package"
done
echo "install, use and package: ok"
