// designer.html against replay: its screens for the same keys, the codes
// of the keys pressed on the page, its kept session across a reload, the
// session files it opens, and ESC in a long Draw.
'use strict';
const fs = require('fs');
const path = require('path');

const {
  waitFor, sessionHeader, key, press, pressAndWait, pressLayoutKey, openProgram, openNewDesign,
  openKeptSession, keptSession, canvasRgb, openSessionFile,
} = require('./page_driver.js');
const { replayPicture, samePicture } = require('./pictures.js');

// Draw, a key back to the editing screen, Grow and Spin on part 1, the next
// part, Paint: the same keys as replay's script.
const designerKeys = [key('KeyD', 'Shift'), key('KeyX'), key('Digit8', 'Shift'), key('Equal', 'Shift'),
                      key('Tab'), key('KeyP', 'Shift')];
const designerScript = 'Dx*+<Tab>P';

async function screensAreReplays(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', ''), 'the first screen');
  for (const k of designerKeys) await pressAndWait(page, k);
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', designerScript), 'after Paint');

  // A reload goes on with the session: the same screen, and the next keys
  // act on the same design.
  await openProgram(page, run.site + 'designer.html');
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', designerScript), 'after the reload');
  await pressAndWait(page, key('KeyX'));
  await pressAndWait(page, key('Tab'));
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', designerScript + 'x<Tab>'),
              'after the reload and two keys');
  const expected = [sessionHeader, 'D', 'x', '*', '+', '<Tab>', 'P', 'x', '<Tab>', ''].join('\n');
  const kept = await keptSession(page);
  if (kept !== expected) throw new Error(`the kept session is\n${kept}\nnot\n${expected}`);
  await page.close();
}

// The position for the keys that type no text, the layout's character for
// those that do, as the kept session writes their codes.
const pageKeys = [
  [key('ArrowUp'), '<Up>'], [key('ArrowDown'), '<Down>'], [key('ArrowLeft'), '<Left>'],
  [key('ArrowRight'), '<Right>'], [key('Insert'), '<Ins>'], [key('Delete'), '<Del>'],
  [key('Home'), '<Home>'], [key('PageDown'), '<PgDn>'], [key('F2'), '<F2>'], [key('Backquote'), '`'],
  [key('Tab'), '<Tab>'], [key('Tab', 'Shift'), '<Scan 15>'], [key('Space'), '<Space>'],
  [key('Backspace'), '<Backspace>'], [key('NumpadMultiply'), '*'], [key('Digit8', 'Shift'), '*'],
  [key('Quote', 'Shift'), '"'], [key('KeyQ', 'Control'), '<17>'], [key('KeyQ', 'Alt'), '<Scan 16>'],
  [key('Numpad8'), '<Up>'],  // Num Lock is off
  // Other layouts: a dead key, which types nothing yet; a German z on the
  // US y key; a French é on the 2 key.
  [{ key: 'Dead', code: 'BracketLeft' }, null], [{ key: 'z', code: 'KeyY' }, 'z'],
  [{ key: 'é', code: 'Digit2' }, '<130>'],
];

async function keysAreTheDesktops(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const client = await page.createCDPSession();
  const expected = [sessionHeader];
  for (const [k, script] of pageKeys) {
    await (k.code ? pressLayoutKey(page, client, k) : pressAndWait(page, k));
    if (script !== null) expected.push(script);
  }
  const lines = (await keptSession(page)).split('\n').slice(0, -1);
  for (let i = 0; i < Math.max(lines.length, expected.length); i++) {
    if (lines[i] !== expected[i]) throw new Error(`line ${i + 1} of the session is ${lines[i]}, not ${expected[i]}`);
  }
  await page.close();
}

async function opensSessionFiles(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await openSessionFile(run, page, 'grown.keys', `${sessionHeader}\n*\n*\n<Tab>\n/\n`);
  const grown = replayPicture(run, 'designer', '**<Tab>/');
  samePicture(await canvasRgb(page), grown, 'the opened session');
  // A bad file is refused, saying where it is bad, and the design stays.
  await openSessionFile(run, page, 'bad.keys', `${sessionHeader}\n*\n<Nokey>\n`);
  const status = await page.$eval('#status', (element) => element.textContent);
  if (!/bad\.keys: line 3/.test(status)) throw new Error(`the page says "${status}" of a bad file`);
  samePicture(await canvasRgb(page), grown, 'after a bad file');
  await page.close();
}

// The largest design (19 parts, 19 vertices): the keys file that builds it, less its Draw.
const largestDesign = fs.readFileSync(path.join(__dirname, '..', '..', 'designer', 'largest_design.keys'), 'utf8')
  .replace(/d\s*$/, '');

// ESC during its long Draw reaches the program, which stops drawing; the
// session keeps the ESC as a key given while the program worked, and replay
// of the kept session shows the same screen.
async function escapeStopsDraw(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  await openKeptSession(page, run.site, largestDesign);
  const waits = await page.evaluate(() => window.arboria.waits);
  await press(page, key('KeyD', 'Shift'));
  await page.waitForFunction(() => window.arboria.state === 'working', waitFor);
  await pressAndWait(page, key('Escape'));
  if (await page.evaluate((before) => window.arboria.waits !== before + 1, waits)) {
    throw new Error('the Draw went on after ESC');
  }
  const kept = await keptSession(page);
  if (!/\nD\n<after [1-9][0-9]*><Esc>\n$/.test(kept)) {
    throw new Error(`the session does not end with D and an ESC given while drawing:\n${kept.slice(-80)}`);
  }
  const file = path.join(run.scratch, 'stopped.keys');
  fs.writeFileSync(file, kept);
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', file, { file: true }),
              'after ESC stopped the Draw');
  await page.close();
}

module.exports = [
  ['designer.html shows what replay shows for the same keys, and again after a reload', screensAreReplays],
  ["keys on designer.html give the desktop window's codes", keysAreTheDesktops],
  ['designer.html opens session files, and refuses a bad one', opensSessionFiles],
  ['ESC stops a long Draw on designer.html, as the kept session tells replay', escapeStopsDraw],
];
