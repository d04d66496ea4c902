// Reloading designer.html with a kept session, as a visitor meets it: from
// the page's start to its first wait for a key, with the session typed
// unseen. The sessions: a million editing keys of the built-in tree, and
// the largest design with 10,000 edits and a dozen Draws.
// Usage: node reload_bench.js SITE_FOLDER KEYS_FILE PUPPETEER_FOLDER [RUNS]
// (run_draw_bench.sh runs it after the Draw benchmark)
'use strict';
const fs = require('fs');
const path = require('path');

const testSupport = path.join(__dirname, '..', '..', 'tests', 'backends', 'web');
const { findChromium, startBrowser } = require(path.join(testSupport, 'browser.js'));
const { openNewDesign, openKeptSession } = require(path.join(testSupport, 'page_driver.js'));
const { serveSite } = require(path.join(testSupport, 'static_site.js'));

const [folder, keysFile, puppeteerFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);

// One key a line, as the page keeps its sessions.
function millionKeySession() {
  const keys = ['*', '+', ';', '[', '<Up>', '<Right>', '`', '/', '-', "'", ']', '<Down>', '<Left>', '<Tab>'];
  const lines = [];
  for (let k = 0; k < 1000000; k++) lines.push(keys[k % keys.length]);
  return lines.join('\n') + '\n';
}

function largestSession() {
  const design = fs.readFileSync(keysFile, 'utf8').replace(/d\s*$/, '');
  let keys = design;
  for (let edit = 0; edit < 10000; edit++) {
    keys += "+-*/;'[]"[edit % 8];
    if (edit % 800 === 799) keys += 'dx';
  }
  return keys + '\n';
}

const seconds = (ms) => (ms / 1000).toFixed(3) + ' s';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const chromium = findChromium();
  if (chromium === null) throw new Error('no chromium (scripts/deps.sh web installs it)');
  const puppeteer = require(path.resolve(puppeteerFolder, 'node_modules', 'puppeteer-core'));
  const server = await serveSite(folder);
  const chrome = await startBrowser(puppeteer, chromium);
  try {
    const page = await chrome.browser.newPage();
    await openNewDesign(page, server.url);
    const plainStart = [];
    for (let i = 0; i < runs; i++) {
      await openNewDesign(page, server.url);
      plainStart.push(await page.evaluate(() => window.arboria.firstWaitMs));
    }
    console.log(`designer.html's first screen, no session: median ${seconds(median(plainStart))}`);
    for (const [name, keys] of [['a million editing keys', millionKeySession()],
                                ['the largest design, 10,000 edits, 12 Draws', largestSession()]]) {
      const times = [];
      for (let i = 0; i < runs; i++) {
        await openKeptSession(page, server.url, keys);
        times.push(await page.evaluate(() => window.arboria.firstWaitMs));
      }
      console.log(`reload with ${name}: best ${seconds(Math.min(...times))}, ` +
                  `median ${seconds(median(times))} (${times.map(Math.round).join(' ')} ms)`);
    }
    await page.close();
  } finally {
    await chrome.close();
    await server.close();
  }
}

main().catch((error) => {
  console.error(`reload_bench: ${error.message}`);
  process.exit(1);
});
