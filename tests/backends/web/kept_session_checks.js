// designer.html's kept session, stored in pieces: typing after a long
// session writes only small items, while reload, download and undo give
// the whole session; a session kept as one item by earlier pages goes on;
// a change that fails at any of its writes leaves the old text or the new.
'use strict';
const fs = require('fs');

const {
  waitFor, sessionHeader, key, pressAndWait, openProgram, openNewDesign, openKeptDesigns, keptSession,
  storedSession, millionKeySession, downloads,
} = require('./page_driver.js');

// Every change of a table, from a session stored as given, made again and
// again with the first, the second, ... of its storage writes failing (the
// storage full), until it makes all its writes: after each, what the
// storage holds reads as the old text where the change said it failed and
// as the new one where it said it succeeded, and no piece is left that the
// session does not list.
async function failedWritesLeaveOldOrNew(run) {
  const page = await run.browser.newPage();
  await page.goto(run.site + 'index.html');
  await page.addScriptTag({ content: storedSession.toString() });
  const problems = await page.evaluate(async () => {
    const kept = await import(new URL('page_kept_session.js', location.href).href);
    const name = 'arboria.design.check';
    const piece = 16384;
    const long = `# head\n${'*\n'.repeat(20000)}`;  // 40,007 characters, three pieces
    const full = `# head\n${'x'.repeat(piece - 8)}\n`;  // one piece, full
    // How the session before is stored: by this page, as one item by
    // earlier pages, or one item of earlier pages cut short by an undo.
    const stored = (text) => (k) => k.keepSession(name, text);
    const asOneItem = (text) => () => localStorage.setItem(name, text);
    const cut = (text) => (k) => {
      localStorage.setItem(name, long);
      k.readSession(name);
      k.keepSession(name, text);
    };
    const undone = long.slice(0, -4);
    // [what, the session before, how it is stored, the change, the text after]
    const cases = [
      ['a key into the last piece', long, stored, (k) => k.appendToSession(name, '<Up>\n'), `${long}<Up>\n`],
      ['a key after a full piece', full, stored, (k) => k.appendToSession(name, '*\n'), `${full}*\n`],
      ['a key after a long session kept whole', long, asOneItem, (k) => k.appendToSession(name, '*\n'),
       `${long}*\n`],
      ['a key after an undo into one', undone, cut, (k) => k.appendToSession(name, '*\n'), `${undone}*\n`],
      ['an undo within the last piece', long, stored, (k) => k.keepSession(name, undone), undone],
      ['an undo across pieces', long, stored, (k) => k.keepSession(name, long.slice(0, 9000)), long.slice(0, 9000)],
      ['an undo into a long session kept whole', long, asOneItem, (k) => k.keepSession(name, undone), undone],
      ['another undo into one', undone, cut, (k) => k.keepSession(name, long.slice(0, -8)), long.slice(0, -8)],
      ['a new session in place of a long one', long, stored, (k) => k.keepSession(name, '# new\n'), '# new\n'],
      ['a new session in place of one undone', undone, cut, (k) => k.keepSession(name, '# new\n'), '# new\n'],
      ['a long session in place of a short one', '# old\n*\n', stored, (k) => k.keepSession(name, long), long],
      ['a long session in place of another', long, stored, (k) => k.keepSession(name, long.replace('*', '+')),
       long.replace('*', '+')],
    ];
    const setItem = Storage.prototype.setItem;
    const found = [];
    const itemsOf = () => Object.keys(localStorage).filter((item) => item === name || item.startsWith(`${name}.`));
    for (const [what, before, how, change, after] of cases) {
      for (let failing = 1; ; failing++) {
        kept.removeSession(name);
        how(before)(kept);
        if (kept.readSession(name) !== before) {  // as the page reads it first
          found.push(`${what}: the session before is not stored`);
          break;
        }
        let writes = 0;
        Storage.prototype.setItem = function failingSetItem(item, value) {
          writes += 1;
          if (writes === failing) throw new DOMException('the storage is full', 'QuotaExceededError');
          return setItem.call(this, item, value);
        };
        let done;
        try {
          done = change(kept);
        } finally {
          Storage.prototype.setItem = setItem;
        }
        const expected = done ? after : before;
        let text;
        try {
          text = storedSession(name);
        } catch (e) {
          text = e.message;
        }
        if (text !== expected) {
          found.push(`${what}, write ${failing} failing: the storage holds ${String(text).length} characters, ` +
                     `not the ${done ? 'new' : 'old'} ${expected.length}`);
        } else if (kept.readSession(name) !== expected) {
          found.push(`${what}, write ${failing} failing: the page reads another text than is stored`);
        }
        const list = localStorage.getItem(`${name}.pieces`);
        const listed = list === null ? [name] : list.split(' ').map((entry) => entry.split(':')[0])
          .map((number) => (number === '0' ? name : `${name}.${number}`));
        const extra = itemsOf().filter((item) => item !== `${name}.pieces` && !listed.includes(item));
        if (extra.length > 0) found.push(`${what}, write ${failing} failing: ${extra.join(', ')} left over`);
        if (writes < failing) {
          if (!done) found.push(`${what}: the change failed with no write failing`);
          break;
        }
      }
    }
    kept.removeSession(name);
    if (itemsOf().length > 0) found.push(`a session removed leaves ${itemsOf().join(', ')}`);
    return found;
  });
  if (problems.length > 0) throw new Error(problems.join('\n  '));
  await page.close();
}

// The million-key session, and the design it is kept in.
const longDesign = 'long';
const longSession = `${sessionHeader}\n${millionKeySession()}`;

// Only design longDesign kept, its session text as one item, as earlier pages kept it.
const keepAsOneItem = (page, text) => page.evaluate((id, session) => {
  localStorage.clear();
  sessionStorage.clear();
  const now = Date.now();
  localStorage.setItem('arboria.designs', JSON.stringify([{
    id, name: 'Kept long ago', created: now, updated: now, parts: null, thumbnail: null,
  }]));
  localStorage.setItem(`arboria.design.${id}`, session);
}, longDesign, text);

// The storage's writes from now on: [item, characters].
const watchWrites = (page) => page.evaluate(() => {
  const setItem = Storage.prototype.setItem;
  window.writes = [];
  Storage.prototype.setItem = function watchedSetItem(item, value) {
    window.writes.push([item, String(value).length]);
    return setItem.call(this, item, value);
  };
});

// Presses each key, checking that it stored no item of more than 32 K characters.
async function typeSmallWrites(page, keys, what) {
  for (const k of keys) {
    await page.evaluate(() => { window.writes = []; });
    await pressAndWait(page, k);
    const large = await page.evaluate(() => window.writes.filter(([, length]) => length > 32768));
    if (large.length > 0) throw new Error(`${what}, ${k.name} wrote ${JSON.stringify(large)}`);
  }
}

async function expectStored(page, expected, what) {
  const text = await keptSession(page);
  if (text !== expected) {
    const shown = text === null ? 'nothing' : `${text.length} characters ending ${JSON.stringify(text.slice(-40))}`;
    throw new Error(`${what}: the kept session is ${shown}, not ${expected.length} ending ` +
                    `${JSON.stringify(expected.slice(-40))}`);
  }
}

// The session stored is expected, and so is the page's own idea of its
// end, which the thumbnails follow.
async function expectKept(page, expected, what) {
  await expectStored(page, expected, what);
  const end = await page.evaluate(async () => {
    const session = await import(new URL('page_session.js', location.href).href);
    return session.sessionEnd();
  });
  if (end !== expected.slice(-end.length) || end.length !== Math.min(64, expected.length)) {
    throw new Error(`${what}: the page takes the session to end ${JSON.stringify(end)}`);
  }
}

// After resuming the million keys, an undo and keys typed write small
// items; the kept session stays whole through them, a reload, another
// undo and Download session.
async function longSessionWritesLittle(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  await keepAsOneItem(page, longSession);
  await openProgram(page, run.site + 'designer.html');
  await expectKept(page, longSession, 'resumed');
  await watchWrites(page);
  // An undo takes back the last step, and any key after it that made none.
  await typeSmallWrites(page, [key('KeyZ', 'Control')], 'undoing the last of a million keys');
  let expected = await keptSession(page);
  if (expected === null || !longSession.startsWith(expected) || !expected.endsWith('\n') ||
      expected.length >= longSession.length || expected.length < longSession.length - 100) {
    throw new Error(`after an undo the kept session is ${expected === null ? 'nothing' : expected.slice(-80)}`);
  }
  await typeSmallWrites(page, [key('Tab'), key('Digit8', 'Shift'), key('Insert'), key('ArrowUp')],
                        'after a million keys');
  expected += '<Tab>\n*\n<Ins>\n<Up>\n';
  await expectKept(page, expected, 'after four keys');
  await page.reload();
  await page.waitForFunction(() => window.arboria && window.arboria.state === 'waiting', waitFor);
  await expectKept(page, expected, 'after a reload');
  await watchWrites(page);
  await typeSmallWrites(page, [key('KeyZ', 'Control'), key('Backquote')], 'after a reload');
  expected = expected.slice(0, -'<Up>\n'.length) + '`\n';
  await expectKept(page, expected, 'after an undo and a key');
  const { folder, names } = await downloads(run, page, () => page.click('#download-session'), '.keys');
  const downloaded = fs.readFileSync(`${folder}/${names[0]}`, 'utf8');
  if (downloaded !== expected) {
    throw new Error(`Download session gives ${downloaded.length} characters, not the ${expected.length} kept`);
  }
  await page.close();
}

// A long kept session the designer cannot resume is set aside whole, the
// design going on from a new session; deleting the design deletes both.
async function badLongSessionIsSetAside(run) {
  const page = await run.browser.newPage();
  await openProgram(page, run.site + 'designer.html');
  const bad = `${sessionHeader}\n${'*\n'.repeat(20000)}<Bogus>\n`;
  await keepAsOneItem(page, bad);
  await openProgram(page, run.site + 'designer.html');
  const status = await page.$eval('#status', (element) => element.textContent);
  if (!/could not be resumed .*set aside/.test(status)) throw new Error(`the page says "${status}"`);
  const name = `arboria.design.${longDesign}`;
  const setAside = await page.evaluate(storedSession, `${name}.set-aside`);
  if (setAside !== bad) throw new Error(`the session set aside is ${setAside === null ? 'nothing' : setAside.length}`);
  await pressAndWait(page, key('Tab'));
  await expectKept(page, `${sessionHeader}\n<Tab>\n`, 'going on after a session set aside');
  // Deleted as the list's Delete does it, from another page.
  await page.goto(run.site + 'index.html');
  await page.evaluate(async (id) => {
    const designs = await import(new URL('page_designs.js', location.href).href);
    designs.deleteDesign(id);
  }, longDesign);
  const left = await page.evaluate((design) => Object.keys(localStorage)
    .filter((item) => item === design || item.startsWith(`${design}.`)), name);
  if (left.length > 0) throw new Error(`the deleted design leaves ${left.join(', ')}`);
  await page.close();
}

// A storage that refuses the session's writes: the page says so once, the
// kept session stays as it was, and once the storage takes writes again
// the next key stores the whole session, the keys refused with it.
async function refusedWritesAreCaughtUp(run) {
  const page = await run.browser.newPage();
  await openNewDesign(page, run.site);
  await pressAndWait(page, key('Digit8', 'Shift'));
  await page.evaluate(() => {
    const setItem = Storage.prototype.setItem;
    window.refuse = true;
    Storage.prototype.setItem = function refusingSetItem(item, value) {
      if (window.refuse && item.startsWith('arboria.design.')) {
        throw new DOMException('the storage is full', 'QuotaExceededError');
      }
      return setItem.call(this, item, value);
    };
  });
  await pressAndWait(page, key('Tab'));
  await pressAndWait(page, key('Insert'));
  const status = await page.$eval('#status', (element) => element.textContent);
  if (!/This browser keeps no session/.test(status)) throw new Error(`with the storage full the page says "${status}"`);
  await expectStored(page, `${sessionHeader}\n*\n`, 'with the storage full');
  await page.evaluate(() => { window.refuse = false; });
  await pressAndWait(page, key('ArrowUp'));
  await expectKept(page, `${sessionHeader}\n*\n<Tab>\n<Ins>\n<Up>\n`, 'with room again');
  await page.close();
}

// The list of kept designs as the page shows it: [id, thumbnail] newest
// first. (Run in the page: a check may add it to the page's script.)
function shownList() {
  return [...document.querySelectorAll('#design-list li')]
    .map((item) => [item.dataset.design, item.querySelector('img').getAttribute('src')]);
}

// With 20 designs kept, as today's list holds them (thumbnails in it),
// keys typed and the new thumbnail written never rewrite the list, nor any
// item of the size of the other designs' thumbnails; another tab's list
// shows the design first with its new thumbnail, the others as they were,
// and goes on so through a rename, which leaves the list small, and a
// delete, which leaves nothing of the design.
async function manyDesignsWriteLittle(run) {
  const context = await run.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await openProgram(page, run.site + 'designer.html');
    const ids = await openKeptDesigns(page, run.site, 20, '*\n', 5);
    const typed = ids[5];
    // Another tab, which shows the same design read-only and so writes nothing itself.
    const other = await context.newPage();
    other.on('dialog', (dialog) => dialog.accept('Renamed'));
    await openProgram(other, `${run.site}designer.html?kept=${typed}`);
    await other.addScriptTag({ content: shownList.toString() });
    await other.waitForFunction(() => shownList().length === 20, waitFor);
    const before = await other.evaluate(() => shownList());
    const oldThumbnail = before[0][1];
    if (before.some(([, src]) => src !== oldThumbnail)) {
      const lengths = before.map(([id, src]) => [id, src.length]);
      throw new Error(`the list of today's pages shows ${JSON.stringify(lengths)}`);
    }
    await watchWrites(page);
    for (const k of [key('Digit8', 'Shift'), key('Tab'), key('ArrowUp'), key('Backquote'), key('Slash')]) {
      await pressAndWait(page, k);
    }
    // The thumbnail as the page reads it back, once its timer has written it.
    const newThumbnail = async (id, old) => {
      const designs = await import(new URL('page_designs.js', location.href).href);
      const entry = designs.keptDesigns().find((d) => d.id === id);
      return entry && entry.thumbnail !== old ? entry.thumbnail : null;
    };
    await page.waitForFunction(newThumbnail, waitFor, typed, oldThumbnail);
    const large = await page.evaluate(() => window.writes.filter(([item, length]) =>
      item === 'arboria.designs' || length > 16384));
    if (large.length > 0) throw new Error(`typing with 20 designs kept wrote ${JSON.stringify(large)}`);
    await expectStored(page, `${sessionHeader}\n*\n*\n<Tab>\n<Up>\n\`\n/\n`, 'typed with 20 designs kept');
    const thumbnail = await page.evaluate(newThumbnail, typed, oldThumbnail);
    const expected = [[typed, thumbnail], ...before.filter(([id]) => id !== typed)];
    const shows = async (list, what) => {
      try {
        await other.waitForFunction((json) => JSON.stringify(shownList()) === json, { timeout: 5000, polling: 50 },
                                    JSON.stringify(list));
      } catch (e) {
        const look = (src) => (src === thumbnail ? 'new' : src === oldThumbnail ? 'old' : src);
        const shown = (await other.evaluate(() => shownList())).map(([id, src]) => `${id} ${look(src)}`);
        throw new Error(`${what}, another tab's list shows ${shown.join(', ')}`);
      }
    };
    await shows(expected, 'after typing');
    // A burst of changes heard from another tab redraws the list about once, not once a change.
    const redraws = await other.evaluate(async (id) => {
      let records = 0;
      const watch = new MutationObserver((changes) => { records += changes.length; });
      watch.observe(document.getElementById('design-list'), { childList: true });
      for (let i = 0; i < 30; i++) {
        window.dispatchEvent(new StorageEvent('storage', { key: `arboria.design.${id}.changed` }));
      }
      await new Promise((done) => setTimeout(done, 400));
      watch.disconnect();
      return records;
    }, typed);
    if (redraws === 0 || redraws > 3) throw new Error(`30 changes heard from another tab redrew its list ${redraws} times`);
    // The rename, in the other tab, writes the list without the thumbnails.
    const renamed = ids[9];
    await other.evaluate((id) => {
      const buttons = [...document.querySelectorAll(`#design-list li[data-design="${id}"] button`)];
      buttons.find((b) => b.textContent === 'Rename').click();
    }, renamed);
    await other.waitForFunction((id) => JSON.parse(localStorage.getItem('arboria.designs'))
      .some((d) => d.id === id && d.name === 'Renamed'), waitFor, renamed);
    const listLength = await other.evaluate(() => localStorage.getItem('arboria.designs').length);
    if (listLength > 20 * 200) throw new Error(`after a rename the list holds ${listLength} characters`);
    await shows(expected, 'after a rename');
    const deleted = ids[12];
    await other.evaluate(async (id) => {
      const designs = await import(new URL('page_designs.js', location.href).href);
      designs.deleteDesign(id);
      designs.tellDesignsChanged();
    }, deleted);
    await shows(expected.filter(([id]) => id !== deleted), 'after a delete');
    const left = await other.evaluate((design) => Object.keys(localStorage)
      .filter((item) => item === design || item.startsWith(`${design}.`)), `arboria.design.${deleted}`);
    if (left.length > 0) throw new Error(`the deleted design leaves ${left.join(', ')}`);
  } finally {
    await context.close();
  }
}

module.exports = [
  ['with 20 designs kept a key writes small items; the list shows all', manyDesignsWriteLittle],
  ['a kept session whose write fails at any point is the old or the new', failedWritesLeaveOldOrNew],
  ['typing after a million kept keys writes small items; reload, undo, download whole', longSessionWritesLittle],
  ['a kept session the storage refuses stays as it was, and catches up later', refusedWritesAreCaughtUp],
  ['a long kept session that cannot be resumed is set aside whole, deleted with its design',
   badLongSessionIsSetAside],
];
