// Typing on designer.html after resuming a kept session of a million keys:
// each key's work, from the page handing it to the program to the next
// wait (the kept session's write within it), and the time and characters
// of the storage writes it made. The same keys after a short session show
// what a key costs when the session is small, and the same with 20 designs
// kept what the other designs add to it.
// Usage: node typing_bench.js SITE_FOLDER PUPPETEER_FOLDER [KEYS]
// (run_draw_bench.sh runs it after the reload benchmark)
'use strict';
const { benchmarkSite, median, pageDriver } = require('./bench_site.js');

const {
  key, millionKeySession, openKeptSession, openKeptDesigns, keptSession, pressAndWait, openProgram,
} = pageDriver;

const [folder, puppeteerFolder, keysText] = process.argv.slice(2);
const typed = Number(keysText || 200);

// Storage writes timed and measured, from now on.
const watchWrites = (page) => page.evaluate(() => {
  const setItem = Storage.prototype.setItem;
  window.benchWrites = { ms: 0, characters: 0 };
  Storage.prototype.setItem = function timedSetItem(name, value) {
    const start = performance.now();
    try {
      return setItem.call(this, name, value);
    } finally {
      window.benchWrites.ms += performance.now() - start;
      window.benchWrites.characters += String(name).length + String(value).length;
    }
  };
});

const milliseconds = (ms) => `${ms.toFixed(3)} ms`;

async function typeKeys(page) {
  const work = [];
  const storageMs = [];
  const written = [];
  // Growing and shrinking in turn, so that the design stays as it was.
  const keys = [key('Digit8', 'Shift'), key('Slash')];
  for (let i = 0; i < typed; i++) {
    await page.evaluate(() => { window.benchWrites.ms = 0; window.benchWrites.characters = 0; });
    await pressAndWait(page, keys[i % keys.length]);
    const { lastWorkMs, writes } = await page.evaluate(() => ({
      lastWorkMs: window.arboria.lastWorkMs, writes: window.benchWrites,
    }));
    work.push(lastWorkMs);
    storageMs.push(writes.ms);
    written.push(writes.characters);
  }
  return { work, storageMs, written };
}

benchmarkSite('typing_bench', folder, puppeteerFolder, async (browser, siteUrl) => {
  const page = await browser.newPage();
  await openProgram(page, siteUrl + 'designer.html');
  const cases = [
    ['a short session', (keys) => openKeptSession(page, siteUrl, keys), '*\n'],
    ['a million keys', (keys) => openKeptSession(page, siteUrl, keys), millionKeySession()],
    ['a short session, 20 designs kept', (keys) => openKeptDesigns(page, siteUrl, 20, keys), '*\n'],
  ];
  for (const [name, open, keys] of cases) {
    await open(keys);
    const before = await keptSession(page);
    await watchWrites(page);
    const { work, storageMs, written } = await typeKeys(page);
    const after = await keptSession(page);
    if (before === null || after === null || !after.startsWith(before) || after.length !== before.length + typed * 2) {
      throw new Error(`the kept session of ${name} did not grow by the ${typed} keys typed`);
    }
    console.log(`a key after ${name}: work median ${milliseconds(median(work))}, ` +
                `best ${milliseconds(Math.min(...work))}; storage writes median ` +
                `${milliseconds(median(storageMs))}, best ${milliseconds(Math.min(...storageMs))}; ` +
                `characters written median ${median(written)}, most ${Math.max(...written)} (${typed} keys)`);
  }
  await page.close();
});
