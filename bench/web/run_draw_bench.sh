#!/usr/bin/env bash
# make bench-web: the Draw of the largest design in headless Chromium and in
# the native headless replay, measured in turns in the same run.
# Usage: run_draw_bench.sh SITE REPLAY MODULES_FOLDER [RUNS]
set -euo pipefail
here=$(dirname "$0")
"$here/../../tests/backends/web/install_puppeteer.sh" "$3"
exec node "$here/draw_bench.js" "$1" "$2" "$here/../../tests/designer/largest_design.keys" "$3" "${4:-7}"
