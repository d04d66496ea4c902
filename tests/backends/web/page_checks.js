// The pages around their programs: files refused by their bytes, pictures
// saved in the same second, the screen scaled as the desktop window scales
// it, the buttons without a mouse, Alt keys left to the browser, a page
// without JavaScript, WebAssembly or its .wasm, and the index.
'use strict';
const fs = require('fs');
const path = require('path');

const {
  waitFor, sessionHeader, key, press, pressAndWait, openProgram, openNewDesign, keptSession, canvasRgb, downloads,
  openSessionFile,
} = require('./page_driver.js');
const { replayPicture, samePicture } = require('./pictures.js');

const statusText = (page) => page.$eval('#status', (element) => element.textContent);

// An empty file and a binary one are refused; the design and its kept
// session stay as they were, and the refusal names the file's own byte.
async function badFilesChangeNothing(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await pressAndWait(page, key('Digit8', 'Shift'));
  const kept = await keptSession(page);
  const grown = replayPicture(run, 'designer', '*');
  for (const [name, bytes, said] of [
    ['empty.keys', Buffer.alloc(0), /empty\.keys: an empty file/],
    ['binary.keys', Buffer.from([0xa4, 0x01, 0x02, 0x0a]), /binary\.keys: .*byte 0xA4/],
  ]) {
    await openSessionFile(run, page, name, bytes);
    const status = await statusText(page);
    if (!said.test(status)) throw new Error(`the page says "${status}" of ${name}`);
    if (await keptSession(page) !== kept) throw new Error(`${name} changed the kept session:\n${await keptSession(page)}`);
    samePicture(await canvasRgb(page), grown, `after ${name}`);
  }
  // And the next reload goes on with the design.
  await openProgram(page, run.site + 'designer.html');
  samePicture(await canvasRgb(page), grown, 'after a reload');
  await page.close();
}

// Save picture twice at once: the second is NAME-2.png, as on the desktop.
async function picturesGetTheirOwnNames(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'triangle.html');
  const { names: saved } = await downloads(run, page, () => page.evaluate(() => {
    document.getElementById('save-picture').click();
    document.getElementById('save-picture').click();
  }), '.png', 2);
  saved.sort((a, b) => a.length - b.length);
  const [first, second] = saved;
  if (saved.length !== 2) throw new Error(`the two saves gave ${saved.join(', ')}`);
  if (!/^triangle-\d{8}-\d{6}\.png$/.test(first) || second !== first.slice(0, -4) + '-2.png') {
    throw new Error(`pictures saved in the same second are named ${first} and ${second}`);
  }
  await page.close();
}

// The shown size of the screen: the canvases that take room on the page.
const shownSize = (page) => page.evaluate(() => {
  const shown = [...document.querySelectorAll('#stage canvas')].filter((c) => c.getBoundingClientRect().width > 0);
  return shown.map((c) => `${Math.round(c.getBoundingClientRect().width)}x${Math.round(c.getBoundingClientRect().height)}`)
    .join(', ');
});

// As the desktop window: 2x where it fits; else as large as fits in
// quarter steps of the screen (960 x 720 at full screen on 1366 x 768).
async function screenFillsItsRoom(run) {
  const page = await run.browser.newPage();
  for (const [width, height, test] of [
    [1400, 1200, (size) => size === '1280x960'],
    [1100, 900, (size) => size === '960x720'],
  ]) {
    await page.setViewport({ width, height });
    await openProgram(page, run.site + 'triangle.html');
    const size = await shownSize(page);
    if (!test(size)) throw new Error(`in a window of ${width} x ${height} the screen shows at ${size}`);
  }
  await page.setViewport({ width: 1366, height: 768 });
  await openProgram(page, run.site + 'triangle.html');
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null, waitFor);
  await page.waitForFunction(() => {
    const shown = [...document.querySelectorAll('#stage canvas')].filter((c) => c.getBoundingClientRect().width > 0);
    const { width, height } = shown.length === 1 ? shown[0].getBoundingClientRect() : {};
    return Math.round(width) === 960 && Math.round(height) === 720;
  }, { timeout: 5000, polling: 50 }).catch(async () => {
    throw new Error(`at full screen on 1366 x 768 the screen shows at ${await shownSize(page)}`);
  });
  // Sharp bilinear: the screen enlarged 2x by whole pixels before smoothing.
  const enlarged = await page.$eval('#scaled', (c) => `${c.width}x${c.height}`);
  if (enlarged !== '1280x960') throw new Error(`at full screen the screen is enlarged to ${enlarged} first`);
  await page.close();
}

// The buttons by keyboard: an access key presses one, keys on a focused
// button are the button's, Tab moves on from it; none reaches the designer.
async function buttonsByKeyboard(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const label = await page.$eval('#screen', (c) => c.getAttribute('aria-label') || '');
  if (label === '') throw new Error('the canvas has no accessible name');
  await pressAndWait(page, key('Digit8', 'Shift'));
  const kept = await keptSession(page);
  await page.focus('#download-session');
  await press(page, key('Tab'));
  const focused = await page.evaluate(() => document.activeElement.id);
  if (focused !== 'open-session') throw new Error(`Tab on Download session moved the focus to "${focused}"`);
  await press(page, key('Escape'));
  await page.focus('#new-design');
  const before = await page.evaluate(() => sessionStorage.getItem('arboria.designer.design'));
  await Promise.all([page.waitForNavigation(), press(page, key('Enter'))]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  const after = await page.evaluate(() => sessionStorage.getItem('arboria.designer.design'));
  if (after === before) throw new Error('Enter on New design did not start a new design');
  const old = await page.evaluate((id) => localStorage.getItem(`arboria.design.${id}`), before);
  if (old !== kept) throw new Error(`Enter on the button reached the designer:\n${old}`);
  // Alt+N, the access key, the same.
  await Promise.all([page.waitForNavigation(), press(page, key('KeyN', 'Alt'))]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  const third = await page.evaluate(() => sessionStorage.getItem('arboria.designer.design'));
  if (third === after) throw new Error('Alt+N did not start a new design');
  if (await keptSession(page) !== sessionHeader + '\n') throw new Error('Alt+N reached the designer');
  await page.close();
}

// The browser's Alt shortcuts stay the browser's; Alt+Enter is full screen's.
async function altKeysAreTheBrowsers(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  const taken = await page.evaluate(() => ['ArrowLeft', 'ArrowRight', 'Home', 'KeyD', 'KeyF', 'Enter'].map((code) => {
    const key = code.startsWith('Key') ? code.slice(3).toLowerCase() : code;
    const event = new KeyboardEvent('keydown', { key, code, altKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return `${code}:${event.defaultPrevented}`;
  }).join(' '));
  if (taken !== 'ArrowLeft:false ArrowRight:false Home:false KeyD:false KeyF:false Enter:true') {
    throw new Error(`the page takes Alt with: ${taken}`);
  }
  await page.close();
}

// Without JavaScript, WebAssembly or the .wasm the page says so plainly, and
// offers nothing that would drop the kept design.
async function pagesSayWhatIsMissing(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await pressAndWait(page, key('Digit8', 'Shift'));
  const kept = await keptSession(page);
  await page.setJavaScriptEnabled(false);
  await page.goto(run.site + 'designer.html');
  const noscript = await page.$eval('noscript', (element) => element.textContent);
  if (!/JavaScript/.test(noscript)) throw new Error('designer.html says nothing without JavaScript');
  await page.close();

  for (const [what, prepare, said] of [
    ['without WebAssembly', (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }), /no WebAssembly/],
    ['without its .wasm', async (p) => {
      await p.setBypassServiceWorker(true);  // which would fetch it on its own
      await p.setRequestInterception(true);
      p.on('request', (request) => (request.url().endsWith('.wasm') ? request.respond({ status: 404 })
                                                                     : request.continue()));
    }, /designer\.wasm did not come from the server/],
  ]) {
    const p = await run.browser.newPage();
    await prepare(p);
    await p.goto(run.site + 'designer.html');
    await p.waitForFunction(() => window.arboria && window.arboria.state === 'ended', waitFor);
    const status = await statusText(p);
    if (!said.test(status)) throw new Error(`${what} the page says "${status}"`);
    const offered = await p.$$eval('#status button', (buttons) => buttons.map((b) => b.textContent));
    if (offered.some((text) => text !== 'Try again')) throw new Error(`${what} the page offers ${offered.join(', ')}`);
    const still = await p.evaluate(() => Object.keys(localStorage).filter((k) => /^arboria\.design\.[^.]+$/.test(k))
      .map((k) => localStorage.getItem(k)));
    if (still.length !== 1 || still[0] !== kept) throw new Error(`${what} the kept design changed`);
    await p.close();
  }
}

// The index has a heading and says the keyboard drives the designer; the
// evolve hint keeps ?seed=N whole at 390 px; after Quit one New design.
async function pagesReadWell(run) {
  const page = await run.browser.newPage();
  await page.goto(run.site);
  const heading = await page.$eval('h1', (h) => h.textContent).catch(() => '');
  if (heading.trim() === '') throw new Error('index.html has no heading');
  const text = await page.$eval('main', (m) => m.textContent);
  if (!/keyboard/i.test(text)) throw new Error('index.html says nothing of the keyboard');
  await page.setViewport({ width: 390, height: 800 });
  await page.goto(run.site + 'evolve.html');
  const pieces = await page.evaluate(() => {
    const range = document.createRange();
    const hint = [...document.querySelectorAll('header .keys code')].find((c) => c.textContent === '?seed=N');
    if (!hint) return -1;
    range.selectNodeContents(hint);
    return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
  });
  if (pieces !== 1) throw new Error(`at 390 px "?seed=N" shows in ${pieces} pieces`);
  await openNewDesign(page, run.site);
  await press(page, key('Escape'));
  await page.waitForFunction(() => window.arboria.state === 'ended', waitFor);
  const newDesigns = await page.$$eval('button', (buttons) => buttons.filter((b) => b.textContent === 'New design' &&
    b.offsetParent !== null).length);
  if (newDesigns !== 1) throw new Error(`after Quit ${newDesigns} New design buttons show`);
  await page.close();
}

// The site's folder holds the site: no build files.
function siteHoldsOnlyTheSite(run) {
  const found = [];
  const look = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const name = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        look(name);
      } else if (!/\.(html|js|wasm|css|png|json|webmanifest|ifs)$/.test(entry.name)) {
        found.push(path.relative(run.folder, name));
      }
    }
  };
  look(run.folder);
  if (found.length > 0) throw new Error(`the site holds ${found.slice(0, 5).join(', ')}`);
}

module.exports = [
  ['an empty or binary file changes nothing on designer.html, its byte named', badFilesChangeNothing],
  ['pictures saved in the same second are NAME.png and NAME-2.png', picturesGetTheirOwnNames],
  ['the screen fills its room as the desktop window does, at full screen too', screenFillsItsRoom],
  ["designer.html's buttons work from the keyboard without reaching it", buttonsByKeyboard],
  ['Alt+Left, Right, Home, D and F are left to the browser', altKeysAreTheBrowsers],
  ['pages without JavaScript, WebAssembly or .wasm say so, and keep the design', pagesSayWhatIsMissing],
  ['index.html has a heading and words for the keys; hints and buttons read well', pagesReadWell],
  ["the site's folder holds the site and nothing of the build", siteHoldsOnlyTheSite],
];
