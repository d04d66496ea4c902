#!/usr/bin/env bash
# make bench-web: the Draw of the largest design in headless Chromium and in
# the native headless replay, and evolve's GO 5000 there and natively, each
# measured in turns in the same run.
# Usage: run_draw_bench.sh SITE REPLAY EVOLVE MODULES_FOLDER [RUNS]
set -euo pipefail
here=$(dirname "$0")
"$here/../../tests/backends/web/install_puppeteer.sh" "$4"
node "$here/draw_bench.js" "$1" "$2" "$here/../../tests/designer/largest_design.keys" "$4" "${5:-7}"
exec node "$here/evolve_bench.js" "$1" "$3" "$4" "${5:-5}"
