#!/usr/bin/env bash
# Fails when a C++ source of the project is not as .clang-format has it.
# Usage: scripts/check-format.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
mapfile -t sources < <(find common screen designer triangle evolve tools tests bench fuzz web \
  -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
clang-format --dry-run -Werror "${sources[@]}"
echo "${#sources[@]} sources formatted as .clang-format says"
