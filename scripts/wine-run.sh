#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, the emulator of
# the Windows build (cmake/mingw-w64.cmake):
#
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENT...]
#
# The prefix is made on first use, once however many tests start at the same
# time; Wine's own diagnostics are off, and no dialog asks for Mono or Gecko.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
if [ ! -f "$prefix/.made" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.made" ]; then
            wineboot --init >/dev/null 2>&1
            wineserver --wait
            touch "$prefix/.made"
        fi
    ) 9>"$prefix.lock"
fi
exec wine "$@"
