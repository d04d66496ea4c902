// evolve's GO 5000 in headless Chromium, from the line to the frame that
// shows its last lines, against the same GO in the native evolve; on a fresh
// page and again after 20000 lines, for the cost of a line in a long session.
// Usage: node evolve_bench.js SITE_FOLDER EVOLVE PUPPETEER_FOLDER [RUNS]
'use strict';
const { spawnSync } = require('child_process');

const { benchmarkSite, seconds, median, pageDriver } = require('./bench_site.js');

const { waitFor } = pageDriver;

const [folder, evolve, puppeteerFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const line = 'GO 5000';

// Native: evolve with the GO, less evolve without it.
function nativeGoMs() {
  const time = (input) => {
    const start = process.hrtime.bigint();
    spawnSync(evolve, ['--seed', '7'], { input, stdio: ['pipe', 'ignore', 'ignore'] });
    return Number(process.hrtime.bigint() - start) / 1e6;
  };
  return time(`${line}\n`) - time('');
}

// From the line handed over to the frame after the program asks for the next.
const webGoMs = (page, text) => page.evaluate((typed) => new Promise((resolve) => {
  const start = performance.now();
  const reads = window.arboria.reads;
  document.getElementById('line').value = typed;
  document.getElementById('prompt-line').requestSubmit();
  const poll = () => {
    if (window.arboria.reads > reads && window.arboria.state === 'waiting') {
      requestAnimationFrame(() => resolve(performance.now() - start));
    } else {
      setTimeout(poll, 1);
    }
  };
  poll();
}), text);

benchmarkSite('evolve_bench', folder, puppeteerFolder, async (browser, siteUrl) => {
  const native = [];
  const fresh = [];
  const later = [];
  for (let i = 0; i < runs; i++) {
    native.push(nativeGoMs());
    const page = await browser.newPage();
    await page.goto(siteUrl + 'evolve.html?seed=7');
    await page.waitForFunction(() => window.arboria.state === 'waiting', waitFor);
    fresh.push(await webGoMs(page, line));
    await webGoMs(page, 'GO 15000');
    later.push(await webGoMs(page, line));
    await page.close();
  }
  console.log(`evolve's ${line}, ${runs} runs of each, in turns:`);
  console.log(`  native evolve                     best ${seconds(Math.min(...native))}, median ${seconds(median(native))}`);
  console.log(`  headless Chromium, fresh page     best ${seconds(Math.min(...fresh))}, median ${seconds(median(fresh))}`);
  console.log(`  headless Chromium, after 20000    best ${seconds(Math.min(...later))}, median ${seconds(median(later))}`);
});
