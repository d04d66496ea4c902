// designer.html's Poster of the largest design in headless Chromium, from
// the click to the PNG handed to the download, against the native render of
// the same IFS file, size and points on one thread and on every core,
// measured in turns in the same run.
// Usage: node poster_bench.js SITE_FOLDER REPLAY RENDER KEYS_FILE PUPPETEER_FOLDER [RUNS]
// (run_draw_bench.sh runs it, after installing puppeteer-core)
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { benchmarkSite, seconds, median, pageDriver } = require('./bench_site.js');

const { openProgram, openKeptSession } = pageDriver;

const [folder, replay, render, keysFile, puppeteerFolder, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const keys = fs.readFileSync(keysFile, 'utf8').trimEnd();

function nativeMs(ifs, poster, threads, output) {
  const start = process.hrtime.bigint();
  execFileSync(render, [ifs, '--size', `${poster.width}x${poster.height}`, '--points', String(poster.points),
                        '--seed', String(poster.seed), '--threads', String(threads), '--output', output, '--quiet']);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// From the click to the end, and to the moment the picture was toned (the
// rest is the PNG), as the page sees them.
const webPoster = (page) => page.evaluate(() => new Promise((resolve) => {
  const bar = document.getElementById('poster-progress');
  const status = document.getElementById('status');
  const start = performance.now();
  let pointsMs = 0;
  const observer = new MutationObserver(() => {
    if (pointsMs === 0 && /writing the PNG/.test(status.textContent)) pointsMs = performance.now() - start;
    if (bar.hidden) {
      observer.disconnect();
      resolve({ ms: performance.now() - start, pointsMs });
    }
  });
  observer.observe(bar, { attributes: true });
  observer.observe(status, { childList: true, characterData: true, subtree: true });
  document.getElementById('poster').click();
}));

benchmarkSite('poster_bench', folder, puppeteerFolder, async (browser, siteUrl) => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'arboria-web-bench-'));
  try {
    const keysPath = path.join(scratch, 'design.keys');
    fs.writeFileSync(keysPath, keys);
    const ifs = path.join(scratch, 'design.ifs');
    execFileSync(replay, ['designer', '--keys-file', keysPath, '--export-ifs', ifs]);
    const output = path.join(scratch, 'poster.png');
    const page = await browser.newPage();
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: scratch });
    await openProgram(page, siteUrl + 'designer.html');
    await openKeptSession(page, siteUrl, keys);
    const poster = await page.evaluate(async () => (await import('./page_poster.js')).poster);
    await webPoster(page);  // the first compiles poster.wasm
    const one = [];
    const every = [];
    const web = [];
    const points = [];
    for (let i = 0; i < runs; i++) {
      one.push(nativeMs(ifs, poster, 1, output));
      every.push(nativeMs(ifs, poster, os.cpus().length, output));
      const made = await webPoster(page);
      web.push(made.ms);
      points.push(made.pointsMs);
    }
    await page.close();
    console.log(`Poster of the largest design, ${poster.width} x ${poster.height}, ${poster.points} points, ` +
                `${runs} runs of each, in turns:`);
    console.log(`  native render, 1 thread   best ${seconds(Math.min(...one))}, median ${seconds(median(one))}`);
    console.log(`  native render, ${os.cpus().length} threads  best ${seconds(Math.min(...every))}, ` +
                `median ${seconds(median(every))}`);
    console.log(`  headless Chromium worker  best ${seconds(Math.min(...web))}, median ${seconds(median(web))}` +
                ` (the points and the tone map ${seconds(median(points))}, the PNG the rest)`);
    console.log(`  against 1 thread natively ${(median(web) / median(one)).toFixed(2)} (ratio of the medians)`);
    console.log(`  each run (ms)             native 1 thread ${one.map(Math.round).join(' ')}; ` +
                `Chromium ${web.map(Math.round).join(' ')}`);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
