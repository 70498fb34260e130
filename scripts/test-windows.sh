#!/usr/bin/env bash
# Cross-builds lokator.exe, msort.exe and the tools for 64-bit Windows with
# MinGW-w64 (the "windows" preset, in build-windows/; the tools' libraries
# first, by scripts/build-windows-deps.sh into build-windows/deps, which
# builds them once) and runs their tests under Wine,
# in a Wine prefix of its own inside that folder. When a native build is at
# hand in build/ (scripts/test.sh makes it), every output of the Windows
# programs is also compared with the native ones byte for byte. Ends with the
# zip file to unpack on Windows (build-windows/lokator-*-windows-x64.zip).
# LOKATOR_WERROR=ON in the environment makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh g++-mingw-w64-x86-64-posix wine wine64 groff unzip
bash scripts/build-windows-deps.sh build-windows/deps
flags=(-DLOKATOR_WERROR="${LOKATOR_WERROR:-OFF}")
if [ -x build/lokator ] && [ -x build/msort ]; then flags+=(-DLOKATOR_NATIVE_BUILD="$PWD/build"); fi
cmake --preset windows "${flags[@]}" >/dev/null
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows -j"$(nproc)"
(cd build-windows && cpack >/dev/null && ls lokator-*-windows-x64.zip)
