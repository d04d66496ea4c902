// designer.html's kept designs: each tab records its own, the list shows
// them newest first with their parts, a design open in another tab opens
// read-only there and is taken over only when confirmed; rename and delete.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const {
  waitFor, sessionHeader, key, press, pressAndWait, openProgram, openKeptSession, keptSession, canvasRgb, downloads,
} = require('./page_driver.js');
const { samePicture } = require('./pictures.js');

const designId = (page) => page.evaluate(() => sessionStorage.getItem('arboria.designer.design'));

// Every dialog answered: confirm and prompt with answer (null: dismissed).
function answerDialogs(page, answer) {
  page.on('dialog', (dialog) => (answer === null ? dialog.dismiss() : dialog.accept(answer)));
}

const listed = (page) => page.$$eval('#design-list li', (items) => items.map((item) => ({
  id: item.dataset.design, where: item.dataset.where, about: item.querySelector('.about').textContent,
  name: item.querySelector('strong').textContent,
  buttons: [...item.querySelectorAll('button')].map((b) => b.textContent),
  picture: item.querySelector('img').src.slice(0, 22),
})));

async function listShows(page, test, what, ...args) {
  try {
    await page.waitForFunction(test, { timeout: 5000, polling: 50 }, ...args);
  } catch (e) {
    throw new Error(`the list of kept designs does not show ${what}: ${JSON.stringify(await listed(page))}`);
  }
}

async function clickInList(page, id, text) {
  const buttons = await page.$$(`#design-list li[data-design="${id}"] button`);
  for (const button of buttons) {
    if (await button.evaluate((b) => b.textContent) === text) return button.click();
  }
  throw new Error(`no ${text} for design ${id} in the list`);
}

async function tabsKeepTheirOwnDesigns(run) {
  const context = await run.browser.createBrowserContext();
  try {
    const a = await context.newPage();
    answerDialogs(a, '');
    await openProgram(a, run.site + 'designer.html');
    await pressAndWait(a, key('Digit8', 'Shift'));  // Grow
    const b = await context.newPage();
    await openProgram(b, run.site + 'designer.html');
    await pressAndWait(b, key('Insert'));  // a part more
    await pressAndWait(a, key('Tab'));
    const [idA, idB] = [await designId(a), await designId(b)];
    if (idA === idB) throw new Error('the second tab opened the design of the first');
    for (const [page, keys] of [[a, ['*', '<Tab>']], [b, ['<Ins>']]]) {
      const expected = [sessionHeader, ...keys, ''].join('\n');
      const kept = await keptSession(page);
      if (kept !== expected) throw new Error(`a tab's kept session is\n${kept}\nnot\n${expected}`);
    }
    // In b's list: both, newest first (a's, Tab pressed last), a's open elsewhere; parts shown.
    await b.bringToFront();
    await listShows(b, (first, second) => {
      const items = [...document.querySelectorAll('#design-list li')];
      return items.length === 2 && items[0].dataset.design === first && items[0].dataset.where === 'elsewhere' &&
             items[1].dataset.design === second && items[1].dataset.where === 'here' &&
             / parts?, /.test(items[1].querySelector('.about').textContent) &&
             items[1].querySelector('img').src.startsWith('data:image/png');
    }, 'both designs, newest first, with parts and thumbnail', idA, idB);

    // Opened in b, a's design is read-only there: keys change nothing.
    answerDialogs(b, null);  // the take-over dismissed at first
    await Promise.all([b.waitForNavigation(), clickInList(b, idA, 'Open')]);
    await b.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
    const notice = await b.$eval('#notice', (element) => (element.hidden ? '' : element.textContent));
    if (!/another tab/.test(notice)) throw new Error(`the read-only tab says "${notice}"`);
    await press(b, key('Delete'));
    await b.click('#notice button');  // Take over, dismissed
    const before = await keptSession(a);
    if (before !== await keptSession(b) || /<Del>/.test(before)) throw new Error('the read-only tab recorded a key');

    // Taken over, confirmed: b records, a is read-only.
    b.removeAllListeners('dialog');
    answerDialogs(b, '');
    await Promise.all([b.waitForNavigation(), b.click('#notice button')]);
    await b.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
    await a.waitForFunction(() => !document.getElementById('notice').hidden, waitFor);
    await pressAndWait(b, key('Backquote'));
    await press(a, key('Insert'));
    const after = await keptSession(b);
    if (after !== before + '`\n') throw new Error(`after the take-over the session is\n${after}`);
    if (await b.$eval('#notice', (element) => !element.hidden)) throw new Error('the tab that took over is read-only');

    // Rename b's first design, then delete it.
    b.removeAllListeners('dialog');
    answerDialogs(b, 'Two parts');
    await clickInList(b, idB, 'Rename');
    await listShows(b, (id) => [...document.querySelectorAll('#design-list li')]
      .some((item) => item.dataset.design === id && item.querySelector('strong').textContent === 'Two parts'),
    'the new name', idB);
    await clickInList(b, idB, 'Delete');
    await listShows(b, (id) => ![...document.querySelectorAll('#design-list li')].some((i) => i.dataset.design === id),
                    'the design deleted', idB);
    const left = await b.evaluate((design) => Object.keys(localStorage)
      .filter((name) => name === design || name.startsWith(`${design}.`)), `arboria.design.${idB}`);
    if (left.length > 0) throw new Error(`the deleted design's session is still kept: ${left.join(', ')}`);
  } finally {
    await context.close();
  }
}

// The largest design (19 parts, 19 vertices), its keys less the Draw.
const largestDesign = fs.readFileSync(path.join(__dirname, '..', '..', 'designer', 'largest_design.keys'), 'utf8')
  .replace(/d\s*$/, '');

// Copy link on the largest design: within 2 KB of fragment, and opened in
// a fresh profile it shows the same canvas, as a new kept design there.
async function linkCarriesTheDesign(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  await openKeptSession(page, run.site, largestDesign);
  await pressAndWait(page, key('Tab'));
  await page.browserContext().overridePermissions(new URL(run.site).origin, ['clipboard-read', 'clipboard-write',
                                                                           'clipboard-sanitized-write']);
  await page.click('#copy-link');
  await page.waitForFunction(() => window.arboria.link, waitFor);
  const link = await page.evaluate(() => window.arboria.link);
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  if (copied !== link) throw new Error(`the clipboard holds ${copied.slice(0, 80)}, not the link`);
  const fragment = new URL(link).hash;
  if (!fragment.startsWith('#session=') || fragment.length > 2048) {
    throw new Error(`the link's fragment is ${fragment.length} bytes: ${fragment.slice(0, 60)}…`);
  }
  const picture = await canvasRgb(page);
  const session = await keptSession(page);
  await page.close();
  const fresh = await run.browser.createBrowserContext();
  try {
    const other = await fresh.newPage();
    await openProgram(other, link);
    samePicture(await canvasRgb(other), { width: 640, height: 480, rgb: picture }, 'the design opened from the link');
    if (await keptSession(other) !== session) throw new Error('the link\'s design is not kept as its session');
    if (new URL(other.url()).hash !== '') throw new Error('the link\'s fragment stays in the address');
  } finally {
    await fresh.close();
  }
}

// Download IFS on the largest design, renamed: replay's --export-ifs of the same keys and name.
async function downloadsIfs(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  await openKeptSession(page, run.site, largestDesign);
  answerDialogs(page, 'largest');
  await clickInList(page, await designId(page), 'Rename');
  const { folder } = await downloads(run, page, () => page.click('#download-ifs'), 'largest.ifs');
  const keys = path.join(run.scratch, 'largest.keys');
  fs.writeFileSync(keys, largestDesign);
  const exported = path.join(run.scratch, 'replay.ifs');
  execFileSync(run.replay, ['designer', '--keys-file', keys, '--export-ifs', exported, '--name', 'largest']);
  const mine = fs.readFileSync(path.join(folder, 'largest.ifs'), 'utf8');
  const theirs = fs.readFileSync(exported, 'utf8');
  if (mine !== theirs) throw new Error(`Download IFS gave\n${mine.slice(0, 400)}\nnot replay's\n${theirs.slice(0, 400)}`);
  await page.close();
}

// A kept session of earlier pages too long for the browser to hold twice
// is moved into the kept designs whole, and recording goes on after it.
async function longOldSessionIsKept(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  const keys = `# ${'x'.repeat(3000000)}\n*\n`;
  await openKeptSession(page, run.site, keys);
  await pressAndWait(page, key('Tab'));
  const expected = `${sessionHeader}\n${keys}<Tab>\n`;
  const kept = await keptSession(page);
  if (kept !== expected) {
    throw new Error(`the long session is kept as ${kept === null ? 'nothing' : `${kept.length} characters`}, ` +
                    `not ${expected.length}`);
  }
  await page.close();
}

module.exports = [
  ['a long kept session of earlier pages is kept whole in the kept designs', longOldSessionIsKept],
  ["Download IFS on designer.html gives replay's --export-ifs file", downloadsIfs],
  ['Copy link on designer.html: a short link that opens the same design in a fresh profile', linkCarriesTheDesign],
  ['tabs of designer.html keep their own designs, listed; one open elsewhere is read-only or taken over',
   tabsKeepTheirOwnDesigns],
];
