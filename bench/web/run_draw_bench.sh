#!/usr/bin/env bash
# make bench-web: the Draw of the largest design in headless Chromium and in
# the native headless replay, and evolve's GO 5000 there and natively, each
# measured in turns in the same run; then how long reloading the page takes
# with long kept sessions, and what a key typed after one (or with 20 designs
# kept) costs; then the designer page's Poster against render.
# Usage: run_draw_bench.sh SITE REPLAY EVOLVE RENDER MODULES_FOLDER [RUNS]
set -euo pipefail
here=$(dirname "$0")
"$here/../../tests/backends/web/install_puppeteer.sh" "$5"
keys="$here/../../tests/designer/largest_design.keys"
node "$here/draw_bench.js" "$1" "$2" "$keys" "$5" "${6:-7}"
node "$here/evolve_bench.js" "$1" "$3" "$5" "${6:-5}"
node "$here/reload_bench.js" "$1" "$keys" "$5"
node "$here/typing_bench.js" "$1" "$5"
exec node "$here/poster_bench.js" "$1" "$2" "$4" "$keys" "$5" "${6:-5}"
