#!/usr/bin/env bash
# Writes every golden trace again through replay. tests/AREA/golden/PROGRAM_KEYS.trace is the
# whole trace of PROGRAM run with the key script KEYS; the tests compare their runs with these
# files. Only when a change of output is meant: read the diff before committing it.
# Usage: scripts/regenerate-goldens.sh [REPLAY]   (default: build/bin/replay)
set -euo pipefail
replay=$(realpath -e "${1:-$(dirname "$0")/../build/bin/replay}" 2>/dev/null) || {
  echo "regenerate-goldens.sh: no replay at ${1:-build/bin/replay}; build it first (make test)" >&2
  exit 2
}
cd "$(dirname "$0")/.."

for golden in tests/*/golden/*.trace; do
  name=$(basename "$golden" .trace)
  program=${name%%_*}
  keys=${name#*_}
  # What the program prints (designer's beep) is no part of the trace.
  "$replay" "$program" --keys "$keys" --trace "$golden" >/dev/null
  echo "$golden: $program with the keys '$keys'"
done
