// designer.html's Poster: render's density picture of the design, made in
// a Web Worker with its progress shown while the page goes on taking keys,
// is the native render's PNG of the same design, seed and points, each
// channel within 1 (the browser's maths library rounds the tone map's
// logarithms and powers its own way).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const {
  waitFor, key, press, pressAndWait, openProgram, openKeptSession, downloads,
} = require('./page_driver.js');
const { readPng } = require('./png_pixels.js');

const largestDesign = fs.readFileSync(path.join(__dirname, '..', '..', 'designer', 'largest_design.keys'), 'utf8')
  .trimEnd();

// Throws unless the two pictures have one size and every channel within 1.
function withinOne(mine, theirs, what) {
  if (mine.width !== theirs.width || mine.height !== theirs.height) {
    throw new Error(`${what} is ${mine.width} x ${mine.height}, not ${theirs.width} x ${theirs.height}`);
  }
  let worst = 0, at = -1, differing = 0, lit = 0;
  for (let i = 0; i < mine.rgb.length; i++) {
    const difference = Math.abs(mine.rgb[i] - theirs.rgb[i]);
    if (difference > 0) differing += 1;
    if (difference > worst) [worst, at] = [difference, i];
    if (theirs.rgb[i] > 0) lit += 1;
  }
  if (lit === 0) throw new Error('render\'s poster is all black: the check would prove nothing');
  if (worst > 1) {
    const pixel = Math.floor(at / 3);
    throw new Error(`${what}: ${differing} channels differ from render's, by up to ${worst} at ` +
                    `(${pixel % mine.width}, ${Math.floor(pixel / mine.width)})`);
  }
}

async function posterIsRenders(run) {
  const page = await run.browser.newPage();
  try {
    await openProgram(page, run.site + 'designer.html');
    await openKeptSession(page, run.site, largestDesign);
    const { width, height, points, seed } = await page.evaluate(
        async () => (await import('./page_poster.js')).poster);
    // Every value the progress bar shows.
    await page.evaluate(() => {
      window.posterProgress = [];
      const bar = document.getElementById('poster-progress');
      new MutationObserver(() => window.posterProgress.push(bar.value))
        .observe(bar, { attributes: true, attributeFilter: ['value'] });
    });
    let tookKey = false;
    const { folder, names } = await downloads(run, page, async () => {
      await press(page, key('KeyR', 'Alt'));
      await page.waitForFunction(() => window.posterProgress.some((v) => v > 0 && v < 1), waitFor);
      // The page is the designer's meanwhile: a key moves on to the next part.
      await pressAndWait(page, key('Tab'));
      tookKey = await page.$eval('#poster-progress', (bar) => !bar.hidden);
    }, '-poster.png');
    if (!tookKey) throw new Error('the designer took no key before the poster was made');
    const shown = await page.evaluate(() => window.posterProgress);
    if (shown.some((v, i) => i > 0 && v < shown[i - 1]) || shown.filter((v) => v > 0 && v < 1).length < 2) {
      throw new Error(`the progress bar showed ${JSON.stringify(shown)}`);
    }

    const keys = path.join(run.scratch, 'poster.keys');
    fs.writeFileSync(keys, largestDesign);
    const ifs = path.join(run.scratch, 'poster.ifs');
    execFileSync(run.replay, ['designer', '--keys-file', keys, '--export-ifs', ifs]);
    const png = path.join(run.scratch, 'poster.png');
    execFileSync(run.render, [ifs, '--size', `${width}x${height}`, '--points', String(points), '--seed', String(seed),
                              '--output', png, '--quiet']);
    if (width !== 1920 || height !== 1440) throw new Error(`the poster is ${width} x ${height}, not 1920 x 1440`);
    withinOne(readPng(fs.readFileSync(path.join(folder, names[0]))), readPng(fs.readFileSync(png)),
              'the page\'s poster');
  } finally {
    await page.close();
  }
}

module.exports = [
  ["Poster on designer.html: render's PNG, made in a worker", posterIsRenders],
];
