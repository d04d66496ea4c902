#!/usr/bin/env bash
# make bench-web: the Draw of the largest design in headless Chromium and in
# the native headless replay, measured in turns in the same run; then how
# long reloading the page takes with long kept sessions.
# Usage: run_draw_bench.sh SITE REPLAY MODULES_FOLDER [RUNS]
set -euo pipefail
here=$(dirname "$0")
"$here/../../tests/backends/web/install_puppeteer.sh" "$3"
keys="$here/../../tests/designer/largest_design.keys"
node "$here/draw_bench.js" "$1" "$2" "$keys" "$3" "${4:-7}"
exec node "$here/reload_bench.js" "$1" "$keys" "$3"
