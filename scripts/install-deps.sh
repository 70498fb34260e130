#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already there; further packages may be named as arguments. Generates the
# German locale (comma as decimal separator) that the locale tests run under.
set -euo pipefail
packages=(cmake make g++ libgtest-dev libpng-dev locales "$@")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  # One package-list update per hour is enough for all the install scripts of a run.
  stamp=/tmp/lokator-apt-updated
  if [ -z "$(find "$stamp" -mmin -60 2>/dev/null)" ]; then apt-get update && touch "$stamp"; fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
  locale-gen
fi
