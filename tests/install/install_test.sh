#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would,
# away from the source tree; then packs it with CPack and checks the package
# as Debian would: its files, its Depends, lintian, and that it installs
# beside Debian's own msort.
#   install_test.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lokator-install-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LOKATOR_TIME=4523100
bash "$here/../../scripts/apt-install.sh" lintian dpkg-dev python3-debian

# Files below a prefix, one a line, sorted.
listing() { (cd "$1" && find . \( -type f -o -type l \) | sort); }
# A gzip file as Debian wants it: no file name and no time in the header.
plain_gzip() { [ "$(od -An -tx1 -j3 -N5 "$1" | tr -d ' \n')" = 0000000000 ] && gzip -t "$1"; }

# A prefix with characters that code page 437 has not: the installed data is
# read by its bytes, and the console shows what it can of the path.
prefix="$tmp/Łukasz €/prefix"
shown="$tmp/?ukasz ?/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/lokator bin/lokator-seite bin/lokator-liste bin/lokator-karte bin/lokator-daten lib/lokator/msort share/lokator/LOKATOR.PLZ \
         share/lokator/LOKATOR.PLG share/lokator/LOKATOR.STT share/lokator/LOKATOR.BND share/lokator/LOKATOR.DAT share/lokator/LOKATOR.BUL share/lokator/LOKATOR.BRD \
         share/lokator/LISTE.TXT share/man/man1/lokator.1.gz share/man/man1/lokator-msort.1.gz \
         share/man/man1/lokator-seite.1.gz share/man/man1/lokator-liste.1.gz share/man/man1/lokator-karte.1.gz \
         share/man/man1/lokator-daten.1.gz share/man/man5/lokator-dateien.5.gz \
         share/doc/lokator/copyright \
         share/doc/lokator/changelog.gz; do
    [ -e "$prefix/$f" ] || fail "$f not installed"
done
# Out of the way of Debian's msort, which owns bin/msort and its man page.
[ ! -e "$prefix/bin/msort" ] && [ ! -e "$prefix/share/man/man1/msort.1.gz" ] || fail "msort installed into bin/"
for f in $(cd "$prefix" && find share/man share/doc -type f ! -name copyright); do
    [[ $f == *.gz ]] || fail "$f is not compressed"
    plain_gzip "$prefix/$f" || fail "$f is not compressed as Debian wants it"
done
installed=$(listing "$prefix")
"$prefix/bin/lokator" --version | grep -qx "lokator [0-9.]*" || fail "--version"
"$prefix/lib/lokator/msort" </dev/null || fail "msort cannot be called by its path"

# Another msort first in the folder of lokator, as on a Debian system with
# both packages: lokator still runs its own.
printf '#!/bin/sh\necho "another msort" >&2\nexit 1\n' >"$prefix/bin/msort"
chmod +x "$prefix/bin/msort"

# The whole job on a copy of the installed data.
work=$tmp/work
mkdir "$work"
cp "$prefix"/share/lokator/* "$work"/
chmod u+w "$work"/*
rm "$work"/LOKATOR.PLZ "$work"/LOKATOR.PLG
cd "$work"
"$prefix/bin/lokator" LISTE.TXT create >create.log 2>&1 || fail "create: $(cat create.log)"
cmp LOKATOR.PLZ "$prefix/share/lokator/LOKATOR.PLZ" || fail "the installed table differs from a create"
cmp LOKATOR.STT "$prefix/share/lokator/LOKATOR.STT" || fail "the installed place names differ from a create"
"$prefix/bin/lokator" LISTE.TXT KARTE '{4,2}' >map.log 2>&1 || fail "map run: $(cat map.log)"
# lokator-daten, installed, against the installed base data: the bundled
# export gives them exactly, so nothing changes.
"$prefix/bin/lokator-daten" --installiert "$here/../../data/geonames-DE.txt" >daten.log 2>&1 ||
    fail "lokator-daten: $(cat daten.log)"
grep -q '^Neue PLZ: 0$' daten.log && grep -q '^Weggefallene PLZ: 0$' daten.log &&
    grep -q '^Um mehr als 2 km verschobene PLZ: 0$' daten.log || fail "lokator-daten finds changes: $(cat daten.log)"
[ "$(stat -c %s LOKATOR.BMP)" = 153718 ] || fail "LOKATOR.BMP"
"$prefix/bin/lokator-seite" >seite.log 2>&1 || fail "lokator-seite: $(cat seite.log)"
[ -s karte.html ] && [ -s index.html ] && [ -s karte.png ] || fail "lokator-seite wrote no page"

# A folder of the user's own: only a list, the installed table and border
# file are read. Each prefix: the path as the console shows it.
own_folder() {
    local prefix=$1 shown=$2 own
    own=$(mktemp -d "$tmp/own-XXXXXX")
    cd "$own"
    printf '10117 Berlin\r\n80331 M\x81nchen\r\n' >meine.txt
    "$prefix/bin/lokator" meine.txt >out.log 2>&1 || fail "lookup with the table in $shown: $(cat out.log)"
    grep -qxF "LOKATOR.PLZ fehlt im Arbeitsordner, gelesen wird $shown/share/lokator/LOKATOR.PLZ" out.log ||
        fail "no line names the installed table: $(cat out.log)"
    grep -q '^10117  13.39  52.52' LOKATOR.KOO || fail "LOKATOR.KOO: $(cat LOKATOR.KOO)"
    "$prefix/bin/lokator" meine.txt KARTE >map.log 2>&1 || fail "map with the border in $shown: $(cat map.log)"
    grep -qxF "LOKATOR.PLG fehlt im Arbeitsordner, gelesen wird $shown/share/lokator/LOKATOR.PLG" map.log ||
        fail "no line names the installed border file: $(cat map.log)"
    [ -s LOKATOR.BMP ] || fail "no map from the installed border file in $shown"
    "$prefix/bin/lokator-seite" >seite.log 2>&1 || fail "lokator-seite with the installed border file: $(cat seite.log)"
    [ -s index.html ] || fail "lokator-seite wrote no index.html with the installed border file in $shown"
}
own_folder "$prefix" "$shown"
for case in "Müller|Müller" $'\xff|?'; do
    other="$tmp/${case%%|*}/prefix"
    cmake --install "$build" --prefix "$other" >/dev/null
    own_folder "$other" "$tmp/${case#*|}/prefix"
done

# The Debian package holds the same files, under /usr.
cd "$build"
cpack -G DEB -B "$tmp/pack" >/dev/null || fail "cpack"
deb=$(ls "$tmp"/pack/*.deb)
echo "dpkg-deb -I $(basename "$deb"):"
dpkg-deb -I "$deb"
packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/|./|' | sort)
[ "$packed" = "$installed" ] || fail "the package and the install differ: $(diff <(echo "$packed") <(echo "$installed"))"
# Depends as dpkg-shlibdeps found them, with the versions the binaries need.
depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq '(^|, )libc6 \(>= [0-9]' <<<"$depends" && grep -Eq '(^|, )libstdc\+\+6 \(>= [0-9]' <<<"$depends" ||
    fail "Depends without the versions of libc6 and libstdc++6: $depends"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 2 ] || fail "no long description"

echo "lintian $(basename "$deb"):"
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" 2>&1 || fail "lintian found errors"

# The changelog is Debian's format and names the package's version.
zcat "$prefix/share/doc/lokator/changelog.gz" >"$tmp/changelog"
[ "$(dpkg-parsechangelog -l "$tmp/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is not the package's version"
# The copyright file is machine-readable, every licence it names is written
# out, and the program's is the one in LICENSE.
/usr/bin/python3 - "$prefix/share/doc/lokator/copyright" "$here/../../LICENSE" <<'EOF' || fail "copyright"
import sys
from debian.copyright import Copyright
with open(sys.argv[1]) as f:
    c = Copyright(f, strict=True)
texts = {p.license.synopsis: p.license.text for p in c.all_license_paragraphs()}
words = lambda t: " ".join(t.split())
for p in c.all_files_paragraphs():
    assert p.license.text or texts.get(p.license.synopsis), f"no text for {p.license.synopsis}"
program = next(p for p in c.all_files_paragraphs() if p.files == ("*",)).license.synopsis
licence = words(open(sys.argv[2]).read())
assert words(texts[program]) in licence, "the program's licence is not the one in LICENSE"
EOF

# Beside Debian's own msort in one system: dpkg installs both (into a root of
# its own), and the packaged lokator runs its own sorter.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# (The package lists are updated under the lock the install scripts take.)
(cd "$tmp" && apt-get download msort >/dev/null 2>&1) ||
    (cd "$tmp" && flock "${TMPDIR:-/tmp}/lokator-apt-$(id -u).lock" apt-get update >/dev/null && apt-get download msort) ||
    fail "Debian's msort could not be fetched"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$tmp"/msort_*.deb "$deb" >"$tmp/dpkg.log" 2>&1 ||
    fail "dpkg cannot install lokator beside Debian's msort: $(cat "$tmp/dpkg.log")"
[ -x "$root/usr/bin/msort" ] && [ -x "$root/usr/lib/lokator/msort" ] || fail "one of the two msort is missing"
mkdir "$tmp/debian-work"
cd "$tmp/debian-work"
cp "$root"/usr/share/lokator/{LOKATOR.DAT,LOKATOR.BUL,LOKATOR.BRD,LISTE.TXT} .
"$root/usr/bin/lokator" LISTE.TXT create >create.log 2>&1 || fail "create beside Debian's msort: $(cat create.log)"
cmp LOKATOR.PLZ "$root/usr/share/lokator/LOKATOR.PLZ" || fail "the table differs beside Debian's msort"

# lokator-liste, installed, from a folder of the user's own: a Windows-1252
# export into a list that the installed lokator reads.
"$prefix/bin/lokator-liste" --version | grep -qx "lokator-liste [0-9.]*" || fail "lokator-liste --version"
sheet=$tmp/sheet
mkdir "$sheet"
cd "$sheet"
printf 'Name;PLZ;Ort\r\nA;1067;Dresden\r\nB;80331;M\xfcnchen\r\n' >mitglieder.csv
"$prefix/bin/lokator-liste" mitglieder.csv -o LISTE.TXT 2>liste.log || fail "lokator-liste: $(cat liste.log)"
[ "$(cat LISTE.TXT)" = "$(printf '01067 Dresden\n80331 M\xc3\xbcnchen')" ] || fail "LISTE.TXT: $(cat LISTE.TXT)"
"$prefix/bin/lokator" LISTE.TXT >out.log 2>&1 || fail "lookup of the made list: $(cat out.log)"
grep -q '^80331  11.57  48.13' LOKATOR.KOO || fail "LOKATOR.KOO of the made list: $(cat LOKATOR.KOO)"

# lokator-karte, installed: the same sheet into a folder to upload, with
# the installed base data and nothing on standard output.
"$prefix/bin/lokator-karte" mitglieder.csv -o hochladen >karte.out 2>karte.log || fail "lokator-karte: $(cat karte.log)"
[ ! -s karte.out ] && [ -s hochladen/index.html ] && [ -s hochladen/.lokator-karte ] || fail "lokator-karte wrote no folder"
ls hochladen | grep -q LOKATOR && fail "lokator-karte put a LOKATOR file into the folder"

echo "install, use and package: ok"
