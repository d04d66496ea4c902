#!/usr/bin/env bash
# The site test's set-up and run: puppeteer-core from npm into a folder of
# the build (once; not globally), then site_test.js. Exits 77, the test's
# skip status, saying why, when the site, node or the browser is missing.
# Usage: run_site_test.sh SITE REPLAY EVOLVE RENDER MODULES_FOLDER
set -euo pipefail
site=$1 replay=$2 evolve=$3 render=$4 modules=$5

skip() {
  echo "skipped: $1"
  exit 77
}
[[ -f $site/index.html ]] || skip "no site in $site (make web builds it)"
command -v node >/dev/null || skip "no node on this machine (scripts/deps.sh web installs it)"
[[ -x /usr/bin/chromium || -x /usr/bin/chromium-browser ]] ||
  skip "no chromium on this machine (scripts/deps.sh web installs it)"

"$(dirname "$0")/install_puppeteer.sh" "$modules"
exec node "$(dirname "$0")/site_test.js" "$site" "$replay" "$evolve" "$render" "$modules"
