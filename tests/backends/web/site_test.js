// The site in headless Chromium against the native programs of the same
// tree: designer's and triangle's canvas against replay's PNGs for the same
// keys, evolve's page against evolve's own output, the designer's poster
// against render's.
// Usage: node site_test.js SITE_FOLDER REPLAY EVOLVE RENDER PUPPETEER_FOLDER
// (run_site_test.sh runs it, after its set-up)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const { findChromium, startBrowser } = require('./browser.js');
const { serveSite } = require('./static_site.js');

// ARBORIA_WEB_ONLY=TEXT runs the checks whose names hold TEXT.
const checks = [...require('./site_checks.js'), ...require('./evolve_checks.js'), ...require('./designer_checks.js'),
                ...require('./design_tabs_checks.js'), ...require('./kept_session_checks.js'),
                ...require('./page_checks.js'), ...require('./offline_checks.js'), ...require('./pointer_checks.js'),
                ...require('./poster_checks.js')]
  .filter(([name]) => !process.env.ARBORIA_WEB_ONLY || name.includes(process.env.ARBORIA_WEB_ONLY));

async function main() {
  const [folder, replay, evolve, render, puppeteerFolder] = process.argv.slice(2);
  const chromium = findChromium();
  if (chromium === null) throw new Error('no chromium on this machine');
  const puppeteer = require(path.resolve(puppeteerFolder, 'node_modules', 'puppeteer-core'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'arboria-web-test-'));
  const server = await serveSite(folder);
  const chrome = await startBrowser(puppeteer, chromium);
  // What every check is given.
  const run = { browser: chrome.browser, site: server.url, folder, replay, evolve, render, scratch };
  let failed = 0;
  try {
    for (const [name, check] of checks) {
      try {
        await check(run);
        console.log(`ok: ${name}`);
      } catch (error) {
        failed += 1;
        console.log(`FAILED: ${name}\n  ${error.message}`);
      }
    }
  } finally {
    await chrome.close();
    await server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(`${checks.length - failed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
  console.log(`FAILED: ${error.stack || error}`);
  process.exit(1);
});
