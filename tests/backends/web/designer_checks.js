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
const { readPng } = require('./png_pixels.js');
const { execFileSync } = require('child_process');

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

// Grown 60 times, the design's copies reach far beyond 16 bits, where each
// vertex is cut to 16 bits on its own, and many lines are clipped: the Draw
// is replay's.
async function drawBeyond16BitsIsReplays(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const grown = '*'.repeat(60);
  await openKeptSession(page, run.site, [...grown, ''].join('\n'));
  await pressAndWait(page, key('KeyD', 'Shift'));
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', grown + 'D'), 'the Draw beyond 16 bits');
  await page.close();
}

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

// replay's PNG of the designer started from a design file, after keys.
function replayOfDesign(run, design, keys) {
  const png = path.join(run.scratch, 'design.png');
  execFileSync(run.replay, ['designer', '--design', design, '--keys', keys, '--png', png],
               { stdio: ['ignore', 'ignore', 'ignore'] });
  return readPng(fs.readFileSync(png));
}

const designsFolder = path.join(__dirname, '..', '..', '..', 'data', 'designs');

async function openDesignFile(run, page, file) {
  const chooser = await page.$('#design-file');
  await Promise.all([page.waitForNavigation(), chooser.uploadFile(file)]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
}

// Open design... with the fern: the canvas is replay's, a key on it too, and
// the kept session holds the fern, so that replay of it alone gives the same;
// an undo starts again from the fern.
async function opensDesignFiles(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await pressAndWait(page, key('Insert'));
  const before = await keptSession(page);
  const fern = path.join(designsFolder, 'fern.ifs');
  await openDesignFile(run, page, fern);
  samePicture(await canvasRgb(page), replayOfDesign(run, fern, ''), 'the opened fern');
  // The fern is a new kept design, open here; the one before stays in the list as it was.
  await page.waitForFunction(() => {
    const items = [...document.querySelectorAll('#design-list li')];
    return items.length === 2 && items[0].dataset.where === 'here' &&
           items[0].querySelector('strong').textContent === 'fern';
  }, { timeout: 5000, polling: 50 }).catch(() => { throw new Error('the fern is not listed as a new kept design'); });
  const others = await page.evaluate(() => Object.keys(localStorage).filter((k) => /^arboria\.design\.[^.]+$/.test(k))
    .map((k) => localStorage.getItem(k)));
  if (!others.includes(before)) throw new Error('the design before the fern is not kept as it was');
  await pressAndWait(page, key('Tab'));
  await pressAndWait(page, key('KeyD', 'Shift'));
  const drawn = replayOfDesign(run, fern, '<Tab>D');
  samePicture(await canvasRgb(page), drawn, "the fern's Draw");
  const kept = await keptSession(page);
  if (!kept.startsWith(`${sessionHeader}\n# ifs: fern {\n`) || !kept.endsWith('\n<Tab>\nD\n')) {
    throw new Error(`the kept session does not hold the fern and the keys:\n${kept}`);
  }
  const file = path.join(run.scratch, 'fern.keys');
  fs.writeFileSync(file, kept);
  samePicture(drawn.rgb, replayPicture(run, 'designer', file, { file: true }), 'replay of the kept session');
  // A file the designer cannot hold is refused, saying why, and the design stays.
  const big = path.join(run.scratch, 'big.ifs');
  fs.writeFileSync(big, 'big {\n' + ' 0.5 0 0 0.5 0 0 1\n'.repeat(23) + '}\n');
  await openDesignFile(run, page, big);
  const status = await page.$eval('#status', (element) => element.textContent);
  if (!/Cannot open big\.ifs: big\.ifs:1: the designer holds at most 19 parts; big\.ifs has 23 maps/.test(status)) {
    throw new Error(`the page says "${status}" of a design with 23 maps`);
  }
  samePicture(await canvasRgb(page), drawn, 'after a refused design');
  // Ctrl+Z runs the designer again from the fern: the Tab goes, with the Draw after it.
  await pressAndWait(page, key('KeyZ', 'Control'));
  samePicture(await canvasRgb(page), replayOfDesign(run, fern, ''), 'the fern after an undo');
  const undone = await keptSession(page);
  if (undone !== kept.slice(0, kept.length - '<Tab>\nD\n'.length)) {
    throw new Error(`after an undo the kept session is\n${undone}`);
  }
  await page.close();
}

// The gallery as data/designs/gallery.tsv orders and titles it, each design
// it leaves out after those, in name order, titled with its name: [name, title].
function galleryOfTable() {
  const listed = fs.readFileSync(path.join(designsFolder, 'gallery.tsv'), 'utf8').split('\n')
    .filter((line) => !/^\s*(#.*)?$/.test(line)).map((line) => line.split(/\t+/));
  const left = fs.readdirSync(designsFolder).filter((file) => file.endsWith('.ifs'))
    .map((file) => file.slice(0, -'.ifs'.length)).filter((name) => !listed.some(([n]) => n === name))
    .sort().map((name) => [name, name.replaceAll('-', ' ')]);
  return [...listed, ...left];
}

// The index's gallery: a thumbnail for each design, in the table's order
// and with its titles, each opening the designer with it.
async function galleryOpensDesigns(run) {
  const page = await run.browser.newPage();
  await page.goto(run.site + 'index.html');
  const thumbnails = await page.$$eval('.gallery img', (images) => images.map((image) => [
    image.getAttribute('src'), image.complete && image.naturalWidth === 160 && image.naturalHeight === 120]));
  const designs = fs.readdirSync(designsFolder).filter((name) => name.endsWith('.ifs'));
  if (thumbnails.length !== designs.length || thumbnails.some(([, loaded]) => !loaded)) {
    throw new Error(`the gallery's thumbnails: ${JSON.stringify(thumbnails)}`);
  }
  const links = await page.$$eval('.gallery a', (anchors) => anchors.map((anchor) => [
    anchor.getAttribute('href'), anchor.querySelector('img').getAttribute('src'), anchor.textContent]));
  const expected = galleryOfTable().map(([name, title]) => [
    `designer.html?design=${name}`, `gallery/${name}.png`, title]);
  if (JSON.stringify(links) !== JSON.stringify(expected)) {
    throw new Error(`the gallery is\n${JSON.stringify(links)}\nnot, as data/designs orders it,\n${JSON.stringify(expected)}`);
  }
  await Promise.all([page.waitForNavigation(), page.click('.gallery a[href="designer.html?design=koch"]')]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  samePicture(await canvasRgb(page), replayOfDesign(run, path.join(designsFolder, 'koch.ifs'), ''),
              'the gallery\'s Koch curve');
  if (!page.url().endsWith('/designer.html')) throw new Error(`the address is still ${page.url()}`);
  await page.close();
}

const stateLine = (page) => page.evaluate(() => window.arboria.stateLine);
const tabDesign = (page) => page.evaluate(() => sessionStorage.getItem('arboria.designer.design'));

async function expectState(page, expected, what) {
  const line = await stateLine(page);
  if (line !== `Arboria designer \u2014 ${expected}`) throw new Error(`${what}: the line says "${line}"`);
}

async function expectKept(page, keys, what) {
  const kept = await keptSession(page);
  const expected = [sessionHeader, ...keys, ''].join('\n');
  if (kept !== expected) throw new Error(`${what}: the kept session is\n${kept}\nnot\n${expected}`);
}

// Ctrl+Z twice: the canvas shows what replay makes of the keys left, which
// the kept session holds; Ctrl+Y and Ctrl+Shift+Z give them back. The line
// under the canvas says what is selected all along, and a design left for a
// new one stays in the list of kept designs if a key made a step in it.
async function undoAndRedo(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await expectState(page, 'whole design, 3 parts', 'at the start');
  for (const k of [key('Tab'), key('Digit8', 'Shift'), key('KeyD', 'Shift'), key('KeyX'),
                   key('Backquote'), key('ArrowRight')]) {
    await pressAndWait(page, k);
  }
  await expectState(page, 'point mode, vertex 1 of 4', 'after the keys');
  await pressAndWait(page, key('KeyZ', 'Control'));
  await pressAndWait(page, key('KeyZ', 'Control'));
  await expectKept(page, ['<Tab>', '*', 'D', 'x'], 'after two undos');
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', '<Tab>*Dx'), 'after two undos');
  await expectState(page, 'part 1 of 3', 'after two undos');
  await pressAndWait(page, key('KeyY', 'Control'));
  await pressAndWait(page, key('KeyZ', 'Control', 'Shift'));
  await expectKept(page, ['<Tab>', '*', 'D', 'x', '`', '<Right>'], 'after two redos');
  samePicture(await canvasRgb(page), replayPicture(run, 'designer', '<Tab>*Dx`<Right>'),
              'after two redos');
  await pressAndWait(page, key('KeyY', 'Control'));  // nothing to redo: a beep
  await expectKept(page, ['<Tab>', '*', 'D', 'x', '`', '<Right>'], 'after a redo too many');

  // New design: this one stays in the list of kept designs. One in which
  // no key made a step (a Draw and back) is not kept when left in turn.
  const changed = await tabDesign(page);
  await Promise.all([page.waitForNavigation(), page.click('#new-design')]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  await expectState(page, 'whole design, 3 parts', 'a new design');
  await pressAndWait(page, key('KeyD', 'Shift'));
  await pressAndWait(page, key('KeyX'));
  const unchanged = await tabDesign(page);
  await Promise.all([page.waitForNavigation(), page.click('#new-design')]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  const newest = await tabDesign(page);
  await page.waitForFunction((ids) => {
    const listed = [...document.querySelectorAll('#design-list li')].map((item) => item.dataset.design);
    return listed.length === ids.length && ids.every((id, i) => listed[i] === id);
  }, { timeout: 5000, polling: 50 }, [newest, changed]).catch(async () => {
    const listed = await page.$$eval('#design-list li', (items) => items.map((i) => i.dataset.design));
    throw new Error(`kept designs: ${listed.join(', ')}, not ${newest}, ${changed} (${unchanged} left out)`);
  });
  await Promise.all([page.waitForNavigation(), page.click(`#design-list li[data-design="${changed}"] button`)]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  await expectKept(page, ['<Tab>', '*', 'D', 'x', '`', '<Right>'], 'going on with the kept design');
  await page.close();
}

module.exports = [
  ['designer.html shows what replay shows for the same keys, and again after a reload', screensAreReplays],
  ["keys on designer.html give the desktop window's codes", keysAreTheDesktops],
  ['designer.html opens session files, and refuses a bad one', opensSessionFiles],
  ['ESC stops a long Draw on designer.html, as the kept session tells replay', escapeStopsDraw],
  ['designer.html opens design files as replay --design does, each a new kept design',
   opensDesignFiles],
  ["the index's gallery opens each design in designer.html", galleryOpensDesigns],
  ['a Draw with copies beyond 16 bits is replay\'s', drawBeyond16BitsIsReplays],
  ['Ctrl+Z and Ctrl+Y on designer.html leave what replay of the kept session shows', undoAndRedo],
];
