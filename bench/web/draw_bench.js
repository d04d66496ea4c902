// The Draw of the largest design (19 parts, 19 vertices) in headless
// Chromium, shown as it grows, against the same Draw in the native headless
// replay, measured in turns in the same run; and how soon the designer's
// first screen shows.
// Usage: node draw_bench.js SITE_FOLDER REPLAY KEYS_FILE PUPPETEER_FOLDER [RUNS]
// (run_draw_bench.sh runs it, after installing puppeteer-core)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { benchmarkSite, seconds, median, pageDriver } = require('./bench_site.js');

const { key, pressAndWait, openNewDesign, openKeptSession } = pageDriver;

const [folder, replay, keysFile, puppeteerFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 7);

// The keys file ends with the Draw.
const keys = fs.readFileSync(keysFile, 'utf8');
const designKeys = keys.replace(/d\s*$/, '');
if (designKeys === keys) throw new Error(`${keysFile} does not end with d (Draw)`);

// Native: replay with the whole file, less replay without the Draw.
function nativeDrawMs(withoutDraw) {
  const time = (file) => {
    const start = process.hrtime.bigint();
    execFileSync(replay, ['designer', '--keys-file', file], { stdio: 'ignore' });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  return time(keysFile) - time(withoutDraw);
}

// As the page measures it, from the key to the wait after the picture; and
// how often the canvas showed the Draw meanwhile.
// Where its time went: showing the screen, the page's moments (what the
// browser does meanwhile: drawing the page, timers) and the rest, the
// program's own work.
async function webDraw(page) {
  const counters = () => page.evaluate(() => ({
    ms: window.arboria.lastWorkMs, shows: window.arboria.shows, showMs: window.arboria.showMs,
    yieldMs: window.arboria.yieldMs,
  }));
  const before = await counters();
  await pressAndWait(page, key('KeyD'));
  const draw = await counters();
  await pressAndWait(page, key('KeyX'));  // back to the editing screen
  const showMs = draw.showMs - before.showMs;
  const yieldMs = draw.yieldMs - before.yieldMs;
  return {
    ms: draw.ms, perSecond: ((draw.shows - before.shows - 1) * 1000) / draw.ms, showMs, yieldMs,
    ownMs: draw.ms - showMs - yieldMs,
  };
}

benchmarkSite('draw_bench', folder, puppeteerFolder, async (browser, siteUrl) => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'arboria-web-bench-'));
  const withoutDraw = path.join(scratch, 'design.keys');
  fs.writeFileSync(withoutDraw, designKeys);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1400, height: 1100 });  // the canvas at twice its size
    await openNewDesign(page, siteUrl);
    const firstScreenMs = await page.evaluate(() => window.arboria.firstWaitMs);
    await openKeptSession(page, siteUrl, designKeys);
    await webDraw(page);  // the browser compiles the hot code fully after a while
    // In turns, so that both meet the same load on the machine.
    const native = [];
    const web = [];
    const shown = [];
    const parts = { showMs: [], yieldMs: [], ownMs: [] };
    for (let i = 0; i < runs; i++) {
      native.push(nativeDrawMs(withoutDraw));
      const draw = await webDraw(page);
      web.push(draw.ms);
      shown.push(draw.perSecond);
      for (const part of Object.keys(parts)) parts[part].push(draw[part]);
    }
    await page.close();
    console.log(`designer.html's first screen from a local server: ${Math.round(firstScreenMs)} ms`);
    console.log(`Draw of the largest design, ${runs} runs of each, in turns:`);
    console.log(`  native headless replay  best ${seconds(Math.min(...native))}, median ${seconds(median(native))}`);
    console.log(`  headless Chromium       best ${seconds(Math.min(...web))}, median ${seconds(median(web))}` +
                `, shown as it grew ${Math.round(median(shown))} times a second`);
    console.log(`  ratio of the bests      ${(Math.min(...web) / Math.min(...native)).toFixed(2)}`);
    console.log(`  ratio of the medians    ${(median(web) / median(native)).toFixed(2)}`);
    console.log(`  Chromium's medians      the program's own work ${seconds(median(parts.ownMs))}, ` +
                `showing the screen ${seconds(median(parts.showMs))}, the page's moments ` +
                `${seconds(median(parts.yieldMs))}`);
    console.log(`  own work against native ${(median(parts.ownMs) / median(native)).toFixed(2)} (ratio of the medians)`);
    console.log(`  each run (ms)           native ${native.map(Math.round).join(' ')}; ` +
                `Chromium ${web.map(Math.round).join(' ')}`);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
