// Reloading designer.html with a kept session, as a visitor meets it: from
// the page's start to its first wait for a key, with the session typed
// unseen. The sessions: a million editing keys of the built-in tree, and
// the largest design with 10,000 edits and a dozen Draws, each taken in
// once as a kept design and then reloaded; a session the page lost would
// make a fast reload, so the kept one is checked before and after.
// Usage: node reload_bench.js SITE_FOLDER KEYS_FILE PUPPETEER_FOLDER [RUNS]
// (run_draw_bench.sh runs it after the Draw benchmark)
'use strict';
const fs = require('fs');

const { benchmarkSite, seconds, median, pageDriver } = require('./bench_site.js');

const { millionKeySession, openNewDesign, openKeptSession, keptSession, waitFor } = pageDriver;

const [folder, keysFile, puppeteerFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);

function largestSession() {
  const design = fs.readFileSync(keysFile, 'utf8').replace(/d\s*$/, '');
  let keys = design;
  for (let edit = 0; edit < 10000; edit++) {
    keys += "+-*/;'[]"[edit % 8];
    if (edit % 800 === 799) keys += 'dx';
  }
  return keys + '\n';
}

benchmarkSite('reload_bench', folder, puppeteerFolder, async (browser, siteUrl) => {
  const page = await browser.newPage();
  await openNewDesign(page, siteUrl);
  const plainStart = [];
  for (let i = 0; i < runs; i++) {
    await openNewDesign(page, siteUrl);
    plainStart.push(await page.evaluate(() => window.arboria.firstWaitMs));
  }
  console.log(`designer.html's first screen, no session: median ${seconds(median(plainStart))}`);
  // The session is taken in once, as a kept design; each run reloads it.
  for (const [name, keys] of [['a million editing keys', millionKeySession()],
                              ['the largest design, 10,000 edits, 12 Draws', largestSession()]]) {
    await openKeptSession(page, siteUrl, keys);
    const kept = await keptSession(page);
    if (kept === null || !kept.endsWith(keys)) throw new Error(`the page did not keep the session of ${name}`);
    const times = [];
    for (let i = 0; i < runs; i++) {
      await page.reload();
      await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
      times.push(await page.evaluate(() => window.arboria.firstWaitMs));
    }
    if (await keptSession(page) !== kept) throw new Error(`a reload did not go on with the session of ${name}`);
    console.log(`reload with ${name}: best ${seconds(Math.min(...times))}, ` +
                `median ${seconds(median(times))} (${times.map(Math.round).join(' ')} ms)`);
  }
  await page.close();
});
