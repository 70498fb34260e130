#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet;
# the package lists are updated once an hour at most, for all the install
# scripts of a run together.
set -euo pipefail
# Tests that install what they need may run side by side: one apt at a time.
exec 9>/tmp/lokator-apt.lock
flock 9
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "installing: ${missing[*]}"
stamp=/tmp/lokator-apt-updated
if [ -z "$(find "$stamp" -mmin -60 2>/dev/null)" ]; then apt-get update && touch "$stamp"; fi
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
