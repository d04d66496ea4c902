// What the page benchmarks share: the site served and headless Chromium
// started around a measurement, and how their figures are written.
'use strict';
const path = require('path');

const testSupport = path.join(__dirname, '..', '..', 'tests', 'backends', 'web');
const { findChromium, startBrowser } = require(path.join(testSupport, 'browser.js'));
const { serveSite } = require(path.join(testSupport, 'static_site.js'));
const pageDriver = require(path.join(testSupport, 'page_driver.js'));

const seconds = (ms) => (ms / 1000).toFixed(3) + ' s';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Runs measure(browser, siteUrl) with the site in folder served and
// Chromium started, both stopped after it; a failure ends the process,
// named after name.
function benchmarkSite(name, folder, puppeteerFolder, measure) {
  (async () => {
    const chromium = findChromium();
    if (chromium === null) throw new Error('no chromium (scripts/deps.sh web installs it)');
    const puppeteer = require(path.resolve(puppeteerFolder, 'node_modules', 'puppeteer-core'));
    const server = await serveSite(folder);
    const chrome = await startBrowser(puppeteer, chromium);
    try {
      await measure(chrome.browser, server.url);
    } finally {
      await chrome.close();
      await server.close();
    }
  })().catch((error) => {
    console.error(`${name}: ${error.message}`);
    process.exit(1);
  });
}

module.exports = { benchmarkSite, seconds, median, pageDriver };
