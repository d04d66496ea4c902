#!/usr/bin/env bash
# Installs the pinned puppeteer-core from npm into FOLDER (FOLDER/node_modules),
# once: the site's test and benchmark drive Chromium with it.
# Usage: install_puppeteer.sh FOLDER
set -euo pipefail
folder=$(realpath -m "$1")
version=24.43.1  # the newest that runs on Debian 12's own node 18, as on newer ones
installed=$(node -p "require('$folder/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
[[ $installed == "$version" ]] && exit 0
echo "Installing puppeteer-core $version into $folder"
npm install --prefix "$folder" --no-audit --no-fund --loglevel=error "puppeteer-core@$version"
