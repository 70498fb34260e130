#!/usr/bin/env bash
# Fails when a C++ file of src/, tools/, tests/, fuzz/ or bench/ is not as
# clang-format 14 writes it with the repository's .clang-format; names each
# file and line. `clang-format -i FILE` mends one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh clang-format-14
# Another version formats a few constructs differently: the check is for 14.
format=clang-format-14
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tools/*.cpp' 'tools/*.h' 'tests/*.cpp' 'tests/*.h' \
    'fuzz/*.cpp' 'fuzz/*.h' 'bench/*.cpp' 'bench/*.h')
else
  mapfile -t files < <(find src tools tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
fi
"$format" --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as they should be"
