#!/usr/bin/env bash
# The README's commands as a new user types them, in a copy of the checkout
# with a home folder of its own: every block marked before its fence runs in
# one shell, in the README's order, so that its `cd` and `export` hold for the
# blocks after it.
#   <!-- run -->             the block runs as it stands
#   <!-- file: NAME -->      the block is written to NAME
#   <!-- output: COMMAND --> COMMAND runs there and its standard error must be the block
# Then the install that the README made is used from a folder of its own.
#   readme_test.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lokator-readme-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A checkout as a clone gives it: the files git knows, none of the build folders.
copy=$tmp/lokator
mkdir "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 tar -cf - --no-recursion 2>/dev/null) |
        tar -xf - -C "$copy"
else
    (cd "$src" && tar -cf - --exclude='./build*' --exclude=./work .) | tar -xf - -C "$copy"
fi

script=$tmp/readme.sh
python3 - "$copy/README.md" >"$script" <<'EOF'
import re
import shlex
import sys

lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
out = ["set -euo pipefail"]
i = 0
while i < len(lines):
    mark = re.fullmatch(r"<!-- (run|file: (\S+)|output: (.+?)) -->", lines[i].strip())
    i += 1
    if not mark:
        continue
    if not lines[i].startswith("```"):
        sys.exit(f"README line {i + 1}: a marked block must start with a fence")
    end = lines.index("```", i + 1)
    body = lines[i + 1:end]
    i = end + 1
    if mark.group(1) == "run":
        # The test suite cannot run itself from inside one of its tests.
        out += [line for line in body if not line.startswith("bash scripts/test.sh")]
    elif mark.group(2):
        out += [f"cat >{shlex.quote(mark.group(2))} <<'README_BLOCK_END'", *body, "README_BLOCK_END"]
    else:
        out += [f"expected=$(cat <<'README_BLOCK_END'", *body, "README_BLOCK_END", ")",
                f"got=$({mark.group(3)} 2>&1 >/dev/null) || true",
                f"[ \"$got\" = \"$expected\" ] || {{ echo 'README: the output of {mark.group(3)} is not the one shown:'; "
                "diff <(echo \"$expected\") <(echo \"$got\"); exit 1; } >&2"]
# Where the blocks leave the reader: the page made from the sheet, ready to upload.
out += ["pwd >\"$README_END\""]
print("\n".join(out))
EOF

home=$tmp/home
mkdir "$home"
(cd "$copy" && HOME=$home README_END=$tmp/end bash "$script") >"$tmp/readme.log" 2>&1 ||
    fail "the README's commands: $(tail -30 "$tmp/readme.log")"
end=$(cat "$tmp/end")
[ -s "$end/LISTE.TXT" ] && [ -s "$end/LOKATOR.KOO" ] || fail "no list and no coordinates in $end"
grep -q "<title>Unsere Mitglieder</title>" "$end/index.html" || fail "the page has not the README's title"
# The folder to upload as lokator-karte --mindestens 3 left it: the grouped
# files, and no drawn page of the run before.
for f in index.html orte.csv .lokator-karte; do [ -s "$end/hochladen/$f" ] || fail "$f not ready to upload"; done
[ ! -e "$end/hochladen/karte.html" ] || fail "hochladen/ still holds the drawn page with every line"
grep -q "<title>Unsere Mitglieder</title>" "$end/hochladen/index.html" || fail "hochladen/index.html has not the README's title"
[ -s "$copy/work/LOKATOR.BMP" ] || fail "the quick start drew no map"
"$home/.local/bin/lokator" --version | grep -qx "lokator [0-9.]*" || fail "nothing installed in ~/.local"

# The install in a folder of the user's own: the installed base data is read.
mkdir "$tmp/own"
cd "$tmp/own"
printf '10117 Berlin\n' >meine.txt
"$home/.local/bin/lokator" meine.txt KARTE '{4,2}' >map.log 2>&1 || fail "the installed lokator: $(cat map.log)"
"$home/.local/bin/lokator-seite" >seite.log 2>&1 || fail "the installed lokator-seite: $(cat seite.log)"
[ -s index.html ] || fail "no page from the install"
echo "the README's commands: ok"
