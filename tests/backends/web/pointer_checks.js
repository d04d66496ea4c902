// designer.html under the mouse and the fingers: clicks, a drag (undone as
// one step), the wheel and a click that ends a picture with the mouse, and a tap, a drag, a
// pinch and a twist as touch events, land in the kept session as the keys
// they stand for, and the canvas is what replay makes of that session; on
// a phone the on-screen keys show below the canvas and nothing scrolls
// sideways; the mouse lands on the same screen pixels at every scale.
'use strict';
const fs = require('fs');
const path = require('path');

const { waitFor, openNewDesign, keptSession, canvasRgb } = require('./page_driver.js');
const { replayPicture, samePicture } = require('./pictures.js');

// The kept session's keys, one a line, without the <after N> of keys given
// while the program worked.
async function keptKeys(page) {
  const text = (await keptSession(page)) || '';
  return text.split('\n').filter((line) => line !== '' && !line.startsWith('#'))
    .map((line) => line.replace(/<after [0-9]+>/, '')).join('');
}

async function waitForKeys(page, keys) {
  for (let i = 0; i < 400; i++) {
    if ((await keptKeys(page)) === keys) {
      await page.waitForFunction(() => window.arboria.state === 'waiting', waitFor);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the kept session holds ${await keptKeys(page)}, not ${keys}`);
}

// The canvas that shows the screen: its own (#screen) or its enlargement
// (#scaled), with where it is on the page.
const shownCanvas = (page) => page.evaluate(() => {
  const canvas = [...document.querySelectorAll('#stage canvas')].find((c) => !c.hidden);
  const b = canvas.getBoundingClientRect();
  return { id: canvas.id, left: b.left, top: b.top, width: b.width, height: b.height };
});

// The page point in the middle of screen pixel (x, y).
async function pagePoint(page, x, y) {
  const r = await shownCanvas(page);
  return { x: r.left + ((x + 0.5) * r.width) / 640, y: r.top + ((y + 0.5) * r.height) / 480 };
}

async function click(page, x, y, button = 'left') {
  const p = await pagePoint(page, x, y);
  await page.mouse.click(p.x, p.y, { button });
}

async function wheel(page, deltaY, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.mouse.wheel({ deltaY });
  if (modifier) await page.keyboard.up(modifier);
}

// The canvas against replay of the kept session.
async function canvasIsReplayOfSession(run, page, what) {
  const file = path.join(run.scratch, 'pointer.keys');
  fs.writeFileSync(file, await keptSession(page));
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', file, { file: true }), what);
}

async function mouseTypesKeys(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  // Part 2 of the tree, picked, then dragged 40 pixels right and 20 down.
  await click(page, 274, 310);
  let keys = '<Tab><Tab>';
  await waitForKeys(page, keys);
  const from = await pagePoint(page, 274, 310);
  const to = await pagePoint(page, 314, 330);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 6 });
  await page.mouse.up();
  await waitForKeys(page, keys + '<Right><Right><Down>');
  // One Ctrl+Z takes the whole drag back, and not the click before it.
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyZ');
  await page.keyboard.up('Control');
  await waitForKeys(page, keys);
  // The menu panel: Grow, and Spin's second key on the right button.
  await click(page, 560, 136);
  await click(page, 560, 168, 'right');
  keys += '*-';
  await waitForKeys(page, keys);
  // The wheel, alone and with Shift, Ctrl and Alt.
  await page.mouse.move((await pagePoint(page, 100, 100)).x, (await pagePoint(page, 100, 100)).y);
  await wheel(page, -100);
  await wheel(page, 100);
  await wheel(page, -100, 'Shift');
  await wheel(page, 100, 'Control');
  await wheel(page, -100, 'Alt');
  keys += '*/+[;';
  await waitForKeys(page, keys);
  // Empty space (the whole design), NextPoint's row, Draw's row, and a
  // click that ends the picture.
  await click(page, 60, 60);
  await click(page, 560, 88);
  await click(page, 560, 24);
  keys += '<Tab><Tab>`D';
  await waitForKeys(page, keys);
  await click(page, 300, 300);
  keys += '<Esc>';
  await waitForKeys(page, keys);
  await canvasIsReplayOfSession(run, page, 'after the mouse');
  const cursor = await page.$eval('#screen', (canvas) => canvas.dataset.cursor);
  if (cursor !== 'default') throw new Error(`the cursor over nothing to pick is ${cursor}`);
  await page.close();
}

async function fingersTypeKeys(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const client = await page.createCDPSession();
  const touch = async (type, points) => {
    const touchPoints = [];
    for (const [id, x, y] of points) touchPoints.push({ id, ...(await pagePoint(page, x, y)) });
    await client.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  // A tap on part 3, then a one-finger drag of it 40 pixels left.
  await touch('touchStart', [[1, 368, 312]]);
  await touch('touchEnd', []);
  let keys = '<Tab><Tab><Tab>';
  await waitForKeys(page, keys);
  await touch('touchStart', [[2, 368, 312]]);
  for (const x of [358, 348, 338, 328]) await touch('touchMove', [[2, x, 312]]);
  await touch('touchEnd', []);
  keys += '<Left><Left>';
  await waitForKeys(page, keys);
  // Two fingers on empty space (the whole design, from part 3): spread
  // from 100 to 135 pixels apart, two Grows; then turned by a little more
  // than a sixteenth of a half turn, clockwise: a Spin.
  await touch('touchStart', [[3, 100, 100]]);
  await touch('touchStart', [[3, 100, 100], [4, 200, 100]]);
  await touch('touchMove', [[3, 100, 100], [4, 235, 100]]);
  const angle = Math.PI / 16 + 0.05;
  await touch('touchMove', [[3, 100, 100], [4, 100 + 135 * Math.cos(angle), 100 + 135 * Math.sin(angle)]]);
  await touch('touchEnd', [[3, 100, 100]]);
  await touch('touchEnd', []);
  keys += '<Tab>**+';
  await waitForKeys(page, keys);
  await canvasIsReplayOfSession(run, page, 'after the fingers');
  await page.close();
}

// Picking part 2 and dragging it 40 pixels right and 20 down types the same
// keys whichever canvas shows the screen, at whole multiples, in quarter
// steps, smaller than the screen and at full screen.
async function pointerAtEveryScale(run) {
  const keys = '<Tab><Tab><Right><Right><Down>';
  const gesture = async (page) => {
    await click(page, 274, 310);
    const from = await pagePoint(page, 274, 310);
    const to = await pagePoint(page, 314, 330);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await page.mouse.up();
    await waitForKeys(page, keys);
  };
  for (const [width, height, shown] of [
    [1400, 1200, /^screen 1280x960$/], [1100, 900, /^scaled 960x720$/], [600, 700, /^scaled [1-6][0-9]{2}x/],
    [1366, 768, /^scaled 960x720$/],
  ]) {
    const page = await run.browser.newPage();
    await page.setViewport({ width, height });
    await openNewDesign(page, run.site);
    const full = width === 1366;
    if (full) {
      await page.click('#fullscreen');
      await page.waitForFunction(() => document.fullscreenElement !== null, waitFor);
      await page.waitForFunction(() => {
        const canvas = [...document.querySelectorAll('#stage canvas')].find((c) => !c.hidden);
        return Math.round(canvas.getBoundingClientRect().width) === 960;
      }, waitFor);
    }
    const r = await shownCanvas(page);
    const at = `${r.id} ${Math.round(r.width)}x${Math.round(r.height)}`;
    const where = `in ${width} x ${height}${full ? ' at full screen' : ''}`;
    if (!shown.test(at)) throw new Error(`${where} the screen shows as ${at}, not ${shown}`);
    await gesture(page).catch((e) => { throw new Error(`${where}: ${e.message}`); });
    await page.close();
  }
}

async function phoneShowsTheKeyStrip(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const hidden = await page.$eval('#key-strip', (strip) => getComputedStyle(strip).display);
  if (hidden !== 'none') throw new Error(`the key strip shows on a wide screen with a mouse (${hidden})`);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.reload();
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  const layout = await page.evaluate(() => {
    const canvas = [...document.querySelectorAll('#stage canvas')].find((c) => !c.hidden).getBoundingClientRect();
    const strip = document.getElementById('key-strip');
    const box = strip.getBoundingClientRect();
    return {
      canvasWidth: canvas.width, canvasBottom: canvas.bottom, stripTop: box.top,
      stripHeight: box.height, stripRight: box.right, display: getComputedStyle(strip).display,
      buttons: strip.querySelectorAll('button').length,
      scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth,
    };
  });
  const problems = [];
  if (layout.display === 'none' || layout.stripHeight === 0) problems.push('no key strip');
  if (layout.buttons !== 22) problems.push(`${layout.buttons} keys on the strip`);
  if (layout.canvasWidth < 380) problems.push(`the canvas is ${layout.canvasWidth} pixels wide`);
  if (layout.stripTop < layout.canvasBottom) problems.push('the strip is not below the canvas');
  if (layout.scrollWidth > layout.innerWidth || layout.stripRight > layout.innerWidth) {
    problems.push(`the page is ${layout.scrollWidth} pixels wide in ${layout.innerWidth}`);
  }
  if (problems.length > 0) throw new Error(`at 390 x 844: ${problems.join('; ')}`);
  // The strip's keys type as the keyboard's.
  await page.tap('#key-strip button[data-code="Tab"]');
  await page.tap('#key-strip button[data-code="Digit8"]');
  await page.tap('#key-strip button[data-code="ArrowLeft"]');
  await waitForKeys(page, '<Tab>*<Left>');
  await canvasIsReplayOfSession(run, page, 'after the key strip');
  await page.close();
}

module.exports = [
  ['the mouse on designer.html types its keys into the session, as replay shows', mouseTypesKeys],
  ['a tap, a drag, a pinch and a twist on designer.html type their keys', fingersTypeKeys],
  ['the mouse on designer.html at every scale and at full screen types the same keys', pointerAtEveryScale],
  ['designer.html on a phone: the key strip below the canvas, no sideways scroll', phoneShowsTheKeyStrip],
];
