// Driving the site's pages as a person does, and reading back what they
// show: keys pressed on a US keyboard (or sent as another layout sends
// them), the program's waits, the canvas and the designer's kept session.
'use strict';

// Conditions are polled on a timer: a page's animation frames, the default,
// pause while it is not in front.
const waitFor = { timeout: 30000, polling: 50 };

const sessionHeader = '# arboria-designer session: the keys typed, in replay\'s key-script syntax';
// Where earlier pages kept their one design, which the page takes in as a kept design.
const oldKeptSessionName = 'arboria.designer.session';

// A key by puppeteer's name, with the modifiers held while it is pressed.
const key = (name, ...modifiers) => ({ name, modifiers });

async function press(page, { name, modifiers }) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(name);
  for (const modifier of modifiers) await page.keyboard.up(modifier);
}

async function untilNextWait(page, action) {
  const waits = await page.evaluate(() => window.arboria.waits);
  await action();
  await page.waitForFunction(
      (before) => window.arboria.waits > before && window.arboria.state === 'waiting', waitFor, waits);
}

// Presses the key and waits until the program waits for the next one.
const pressAndWait = (page, k) => untilNextWait(page, () => press(page, k));

// A key event as a keyboard of another layout sends it ({ key, code }); a
// key that types nothing (a dead key) leaves the program waiting as it was.
async function pressLayoutKey(page, client, { key: name, code }) {
  const text = [...name].length === 1 ? name : '';
  const send = async () => {
    await client.send('Input.dispatchKeyEvent', { type: 'keyDown', key: name, code, text });
    await client.send('Input.dispatchKeyEvent', { type: 'keyUp', key: name, code });
  };
  await (text === '' ? send() : untilNextWait(page, send));
}

async function openProgram(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
}

const forgetAll = (page) => page.evaluate(() => {
  localStorage.clear();
  sessionStorage.clear();
});

// designer.html with nothing kept from before: a new design.
async function openNewDesign(page, site) {
  await openProgram(page, site + 'designer.html');
  await forgetAll(page);
  await openProgram(page, site + 'designer.html');
}

// designer.html going on with a kept session of these keys, the only design kept.
async function openKeptSession(page, site, keys) {
  await forgetAll(page);
  await page.evaluate((name, text) => localStorage.setItem(name, text), oldKeptSessionName,
                      `${sessionHeader}\n${keys}`);
  await openProgram(page, site + 'designer.html');
}

// Only count designs kept, as the list of today's pages lays them out (each
// with its thumbnail, of about 4 K characters, in the list), each the
// session of these keys and as many parts as the built-in tree; first the
// newest. The page opens the one numbered open. Their ids, first to last.
async function openKeptDesigns(page, site, count, keys, open = 0) {
  await forgetAll(page);
  const ids = await page.evaluate((many, text) => {
    const now = Date.now();
    const thumbnail = `data:image/png;base64,${'A'.repeat(4074)}`;
    const designs = [];
    for (let i = 0; i < many; i++) {
      const id = `kept${i}`;
      designs.push({ id, name: `Design ${i}`, created: now - i, updated: now - i, parts: 3, thumbnail });
      localStorage.setItem(`arboria.design.${id}`, text);
    }
    localStorage.setItem('arboria.designs', JSON.stringify(designs));
    return designs.map((design) => design.id);
  }, count, `${sessionHeader}\n${keys}`);
  await openProgram(page, `${site}designer.html?kept=${ids[open]}`);
  return ids;
}

// A session of a million editing keys of the built-in tree, one key a line
// (less the header), as the page keeps its sessions.
function millionKeySession() {
  const keys = ['*', '+', ';', '[', '<Up>', '<Right>', '`', '/', '-', "'", ']', '<Down>', '<Left>', '<Tab>'];
  const lines = [];
  for (let k = 0; k < 1000000; k++) lines.push(keys[k % keys.length]);
  return lines.join('\n') + '\n';
}

// The session text of kept design id, read from the storage's items as the
// page lays them out: the item arboria.design.ID alone, or the pieces that
// arboria.design.ID.pieces lists ("0 3:1200 4": piece 0, the first 1200
// characters of piece 3, piece 4), piece 0 being arboria.design.ID.
// (Run in the page: a check may add it to the page's script.)
function storedSession(name) {
  const list = localStorage.getItem(`${name}.pieces`);
  if (list === null) return localStorage.getItem(name);
  return list.split(' ').map((entry) => {
    const [number, length] = entry.split(':').map(Number);
    const piece = localStorage.getItem(number === 0 ? name : `${name}.${number}`);
    if (piece === null) throw new Error(`the kept session ${name} lists piece ${number}, which is not kept`);
    return length === undefined ? piece : piece.slice(0, length);
  }).join('');
}
const keptDesignSession = (page, id) => page.evaluate(storedSession, `arboria.design.${id}`);

// The session text of the design open in the page's tab.
const keptSession = async (page) => keptDesignSession(
    page, await page.evaluate(() => sessionStorage.getItem('arboria.designer.design')));

// The files a page downloads while action runs, named by their ends (such
// as '.png'): resolves to their names in folder once count have come.
async function downloads(run, page, action, ending, count = 1) {
  const fs = require('fs');
  const path = require('path');
  const folder = fs.mkdtempSync(path.join(run.scratch, 'downloads-'));
  const session = await run.browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await action();
  const deadline = Date.now() + waitFor.timeout;
  for (;;) {
    const saved = fs.readdirSync(folder).filter((name) => name.endsWith(ending));
    if (saved.length >= count) return { folder, names: saved };
    if (Date.now() > deadline) throw new Error(`no ${ending} file was downloaded`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Opens a session file (text or bytes) through the page's file chooser; the
// page starts again and the designer checks the file.
async function openSessionFile(run, page, name, content) {
  const fs = require('fs');
  const path = require('path');
  const file = path.join(run.scratch, name);
  fs.writeFileSync(file, content);
  const chooser = await page.$('#session-file');
  await Promise.all([page.waitForNavigation(), chooser.uploadFile(file)]);
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
}

// The canvas's pixels as RGB bytes, row by row.
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

module.exports = {
  waitFor, sessionHeader, key, press, pressAndWait, pressLayoutKey, openProgram, openNewDesign,
  openKeptSession, openKeptDesigns, keptSession, keptDesignSession, storedSession, millionKeySession, canvasRgb, downloads,
  openSessionFile,
};
