#!/usr/bin/env bash
# Writes every golden file again through replay and render; the tests compare their runs with
# these files. Only when a change of output is meant: read the diff before committing it.
#   tests/AREA/golden/PROGRAM_KEYS.trace   the whole trace of PROGRAM run with the key script KEYS
#   tests/render/golden/DESIGN_METHOD_WxH_POINTS.png
#                                          render's picture of DESIGN (tree: the designer's
#                                          built-in design as replay exports it; else
#                                          data/designs/DESIGN.ifs) by METHOD, W x H pixels
#                                          and POINTS points, with two threads
#   tests/render/posters/*.png             the small posters of the look's options, written by
#                                          RenderPosters of the render_tests beside replay
# Usage: scripts/regenerate-goldens.sh [REPLAY]   (default: build/bin/replay; render beside it)
set -euo pipefail
replay=$(realpath -e "${1:-$(dirname "$0")/../build/bin/replay}" 2>/dev/null) || {
  echo "regenerate-goldens.sh: no replay at ${1:-build/bin/replay}; build it first (make test)" >&2
  exit 2
}
render=$(dirname "$replay")/render
render_tests=$(dirname "$replay")/render_tests
for program in "$render" "$render_tests"; do
  [[ -x $program ]] || {
    echo "regenerate-goldens.sh: no $(basename "$program") at $program; build it first (make test)" >&2
    exit 2
  }
done
cd "$(dirname "$0")/.."

for golden in tests/*/golden/*.trace; do
  name=$(basename "$golden" .trace)
  program=${name%%_*}
  keys=${name#*_}
  # What the program prints (designer's beep) is no part of the trace.
  "$replay" "$program" --keys "$keys" --trace "$golden" >/dev/null
  echo "$golden: $program with the keys '$keys'"
done

designs=$(mktemp -d)
trap 'rm -rf "$designs"' EXIT
"$replay" designer --keys "" --export-ifs "$designs/tree.ifs"
for golden in tests/render/golden/*.png; do
  IFS=_ read -r design method size points <<<"$(basename "$golden" .png)"
  file=$designs/tree.ifs
  [[ $design == tree ]] || file=data/designs/$design.ifs
  "$render" "$file" --method "$method" --size "$size" --points "$points" --threads 2 \
    --output "$golden" >/dev/null
  echo "$golden: render $file by $method, $size, $points points"
done

mkdir -p tests/render/posters
ARBORIA_WRITE_POSTER_GOLDENS=1 "$render_tests" --gtest_filter='RenderPosters.*' >/dev/null
echo "tests/render/posters/: written by RenderPosters"
