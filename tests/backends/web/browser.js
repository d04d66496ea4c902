// Headless Chromium for the site's tests and benchmark, driven by
// puppeteer-core, with a profile of its own that is removed afterwards.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

// The browser, or null when this machine has none.
function findChromium() {
  for (const candidate of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (fs.existsSync(candidate)) return candidate;
  }
  return null;
}

// Resolves to { browser, close() }.
async function startBrowser(puppeteer, executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'arboria-web-profile-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox cannot run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // Exactly these flags: none of puppeteer's own.
  const browser = await puppeteer.launch({ executablePath, args, headless: true, pipe: true, ignoreDefaultArgs: true });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { findChromium, startBrowser };
