#!/usr/bin/env bash
# make bench-web: the Draw of the largest design in headless Chromium and in
# the native headless replay, and evolve's GO 5000 there and natively, each
# measured in turns in the same run; then how long reloading the page takes
# with long kept sessions.
# Usage: run_draw_bench.sh SITE REPLAY EVOLVE MODULES_FOLDER [RUNS]
set -euo pipefail
here=$(dirname "$0")
"$here/../../tests/backends/web/install_puppeteer.sh" "$4"
keys="$here/../../tests/designer/largest_design.keys"
node "$here/draw_bench.js" "$1" "$2" "$keys" "$4" "${5:-7}"
node "$here/evolve_bench.js" "$1" "$3" "$4" "${5:-5}"
exec node "$here/reload_bench.js" "$1" "$keys" "$4"
