// The designs this browser keeps, each its own session text, and which of
// them this tab works on. A tab holds a Web Lock on its design while it
// records it, so that another tab that opens the same design finds it taken
// and opens it read-only, or takes it over once the visitor confirms: the
// holder then stops recording (told through a BroadcastChannel).
import { appendToSession, keepSession, readSession, removeSession } from './page_kept_session.js';
import { store, stored, tabStore, tabStored } from './page_storage.js';

const names = {
  index: 'arboria.designs',                 // [{ id, name, created, updated, parts }]
  session: (id) => `arboria.design.${id}`,  // its session text (page_kept_session.js)
  setAside: (id) => `arboria.design.${id}.set-aside`,
  thumbnail: (id) => `arboria.design.${id}.thumbnail`,  // a data: address
  changed: (id) => `arboria.design.${id}.changed`,      // when it last changed, in ms
  lock: (id) => `arboria.design.${id}`,
  tab: 'arboria.designer.design',           // sessionStorage: this tab's design
  oldSession: 'arboria.designer.session',   // the one kept design of earlier pages
};
// The list is written only when a design comes, goes or changes its name or
// parts; a key writes the small item of its design's time, and a new look
// its thumbnail's item, so that a key costs the same however many designs
// are kept. Earlier pages kept the thumbnails and times in the list itself:
// those still count where there is no item, and the list's next write
// moves its thumbnails out.
const ownItem = /^arboria\.design\.[^.]+\.(?:thumbnail|changed)$/;

function listedDesigns() {
  try {
    const list = JSON.parse(stored(names.index));
    return Array.isArray(list) ? list.filter((d) => d && typeof d.id === 'string') : [];
  } catch (e) {
    return [];
  }
}

// A design of the list with its own items' time and thumbnail.
const withItems = (design) => ({
  ...design,
  updated: Math.max(Number(design.updated) || 0, Number(stored(names.changed(design.id))) || 0),
  thumbnail: stored(names.thumbnail(design.id)) ?? design.thumbnail ?? null,
});

// [{ id, name, created, updated, parts, thumbnail }], thumbnail null when none.
export const keptDesigns = () => listedDesigns().map(withItems);

// A thumbnail still in the list moves to its own item; it stays where the
// item cannot be written.
function storeDesigns(list) {
  const entries = list.map(({ thumbnail, ...design }) => {
    if (!thumbnail || stored(names.thumbnail(design.id)) !== null) return design;
    return store(names.thumbnail(design.id), thumbnail) ? design : { ...design, thumbnail };
  });
  return store(names.index, JSON.stringify(entries));
}

// Newest first.
export const designsByAge = () => keptDesigns().sort((a, b) => b.updated - a.updated);

function twoDigits(n) {
  return String(n).padStart(2, '0');
}

function newDesignEntry() {
  const now = Date.now();
  const date = new Date(now);
  const id = now.toString(36) + Math.floor(Math.random() * 1e6).toString(36);
  return {
    id, created: now, updated: now, parts: null,
    name: `Design of ${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())} ` +
          `${twoDigits(date.getHours())}:${twoDigits(date.getMinutes())}`,
  };
}

// A new kept design, with a session text if given; its id, or null when
// this browser keeps nothing.
export function addDesign(text = null) {
  const entry = newDesignEntry();
  const list = listedDesigns();
  list.push(entry);
  if (!storeDesigns(list)) return null;
  if (text !== null && !keepSession(names.session(entry.id), text)) {
    storeDesigns(list.filter((d) => d.id !== entry.id));
    return null;
  }
  return entry.id;
}

// Changes design id's name or parts in the list.
export function updateDesign(id, change) {
  const list = listedDesigns();
  const entry = list.find((d) => d.id === id);
  if (!entry) return false;
  Object.assign(entry, change);
  return storeDesigns(list);
}

// Design id changed now.
export const touchDesign = (id) => store(names.changed(id), String(Date.now()));

// Design id's parts and thumbnail (null: as it was), each written only if it
// changed; whether anything did.
export function noteDesignLook(id, parts, thumbnail) {
  const listed = listedDesigns().find((d) => d.id === id);
  if (!listed) return false;
  const entry = withItems(listed);
  const newThumbnail = thumbnail !== null && thumbnail !== entry.thumbnail;
  if (newThumbnail && !store(names.thumbnail(id), thumbnail)) return false;
  return (parts !== entry.parts && updateDesign(id, { parts })) || newThumbnail;
}

export function deleteDesign(id) {
  storeDesigns(listedDesigns().filter((d) => d.id !== id));
  removeSession(names.session(id));
  removeSession(names.setAside(id));
  store(names.thumbnail(id), null);
  store(names.changed(id), null);
}

export const designSession = (id) => readSession(names.session(id));
export const keepDesignSession = (id, text) => keepSession(names.session(id), text);
export const appendToDesignSession = (id, line) => appendToSession(names.session(id), line);
export const setDesignAside = (id, text) => keepSession(names.setAside(id), text);

// The single kept session of earlier pages becomes a kept design. It is
// moved, not copied: a long session fits the browser's storage only once.
function takeOldSession() {
  const old = stored(names.oldSession);
  if (old === null) return;
  store(names.oldSession, null);
  if (addDesign(old) === null) store(names.oldSession, old);
}

async function heldLocks() {
  if (!navigator.locks) return new Set();
  const { held } = await navigator.locks.query();
  return new Set(held.map((lock) => lock.name));
}

// Holds the lock of design id while this tab records it; false when another tab does.
let release = null;
function holdLock(id) {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request(names.lock(id), { ifAvailable: true }, (lock) => {
      resolve(lock !== null);
      if (lock === null) return null;
      return new Promise((done) => { release = done; });
    });
  });
}

export async function openInOtherTabs() {
  const held = await heldLocks();
  const mine = tabStored(names.tab);
  return new Set(keptDesigns().filter((d) => held.has(names.lock(d.id)) && !(d.id === mine && release))
    .map((d) => d.id));
}

// The design this tab works on: the one a link carries (a new kept design),
// or the one the address names (?kept=ID, or ?kept=new), else the tab's
// own, else the newest that no other tab has open, else a new one. { id,
// readOnly }: readOnly when another tab records it; id is null when this
// browser keeps nothing.
export async function chooseDesign(linkedSession) {
  takeOldSession();
  const address = new URL(location.href);
  let asked = address.searchParams.get('kept');
  if (linkedSession !== null) {
    const linked = addDesign(linkedSession);
    if (linked !== null) {
      updateDesign(linked, { name: `${newDesignEntry().name.replace('Design', 'Link')}` });
      asked = linked;
    }
  }
  if (asked !== null) {
    address.searchParams.delete('kept');
    history.replaceState(null, '', address);
  }
  const kept = keptDesigns();
  const known = (id) => kept.some((d) => d.id === id);
  let id = null;
  if (asked !== null && asked !== 'new' && known(asked)) {
    id = asked;
  } else if (asked === null && known(tabStored(names.tab))) {
    id = tabStored(names.tab);
  } else if (asked === null) {
    const held = await heldLocks();
    const free = designsByAge().find((d) => !held.has(names.lock(d.id)));
    if (free) id = free.id;
  }
  if (id === null) id = addDesign();
  if (id === null) return { id: null, readOnly: false };
  tabStore(names.tab, id);
  return { id, readOnly: !(await holdLock(id)) };
}

// --- Between tabs -------------------------------------------------------------

const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('arboria.designs') : null;
const listeners = { changed: [], takenOver: [] };

export function onDesignsChanged(listener) {
  listeners.changed.push(listener);
}

export function onTakenOver(listener) {
  listeners.takenOver.push(listener);
}

// The list changed here: this page's listeners and the other tabs hear of it.
export function tellDesignsChanged() {
  listeners.changed.forEach((listener) => listener());
  if (channel) channel.postMessage({ changed: true });
}

// Another tab's changes come a key at a time while it is typed into: they
// are heard at most once in a tenth of a second.
let heardPending = false;
function heardDesignsChanged() {
  if (heardPending) return;
  heardPending = true;
  setTimeout(() => {
    heardPending = false;
    listeners.changed.forEach((listener) => listener());
  }, 100);
}

if (channel) {
  channel.onmessage = ({ data }) => {
    if (data.changed) heardDesignsChanged();
    if (data.takeOver && data.takeOver === tabStored(names.tab) && release) {
      const done = release;
      release = null;
      listeners.takenOver.forEach((listener) => listener());
      done();
    }
  };
}
window.addEventListener('storage', (event) => {
  if (event.key === null || event.key === names.index || ownItem.test(event.key)) heardDesignsChanged();
});

// Asks the tab that records design id to stop, waits for its lock, and
// opens the design here.
export function takeOver(id) {
  if (channel) channel.postMessage({ takeOver: id });
  const reopen = () => {
    tabStore(names.tab, id);
    location.reload();
  };
  if (!navigator.locks) {
    reopen();
    return;
  }
  navigator.locks.request(names.lock(id), () => reopen());
}

// This tab goes on with a new kept design named name (which an opened
// design file starts); the one before stays in the list, unless dropOld.
// Its id, or null when this browser keeps no more.
export function moveToNewDesign(name, dropOld) {
  const old = tabStored(names.tab);
  const id = addDesign();
  if (id === null) return null;
  updateDesign(id, { name });
  if (dropOld && old !== null) deleteDesign(old);
  if (release) {
    const done = release;
    release = null;
    done();
  }
  tabStore(names.tab, id);
  holdLock(id);  // no other tab knows the new design: the lock is this tab's
  tellDesignsChanged();
  return id;
}

// Opens design id in this tab (null: a new design).
export function openDesign(id) {
  const address = new URL(location.href);
  address.searchParams.set('kept', id === null ? 'new' : id);
  location.assign(address);
}
