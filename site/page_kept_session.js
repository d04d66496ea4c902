// A kept session text in the browser's storage, in pieces, so that a key
// typed rewrites only the last piece however long the session is. The
// session under NAME:
//   NAME.pieces  its pieces by number, in order: "0 3 4", or "0:1200 5"
//                when only the first 1200 characters of piece 0 count;
//                absent while the whole session is the one item NAME
//   NAME         piece 0 (the whole session where there is no list, as
//                earlier pages kept every session)
//   NAME.N       piece N
// A change writes its new pieces under new numbers, then the list, then
// removes the pieces left out, so that what is stored is at every moment
// the old text or the new one; a last piece that stays last is rewritten
// in place, in one write too. A failed write leaves the old text.
import { store, stored, storedNames } from './page_storage.js';

// A piece's length: a key rewrites at most this much.
const pieceLength = 16384;

const listName = (name) => `${name}.pieces`;
const pieceName = (name, number) => (number === 0 ? name : `${name}.${number}`);

// What this page last read or wrote of each session: its pieces' numbers,
// their texts (as far as they count) and whether each counts whole.
const layouts = new Map();

function readLayout(name) {
  const list = stored(listName(name));
  const listed = list !== null && /^\d+(:\d+)?( \d+(:\d+)?)*$/.test(list);
  const entries = listed ? list.split(' ') : ['0'];
  const layout = { listed, numbers: [], texts: [], whole: [] };
  for (const entry of entries) {
    const [number, length] = entry.split(':').map(Number);
    const piece = stored(pieceName(name, number));
    // A piece lost (which no change leaves) ends the session there.
    if (piece === null || (length !== undefined && piece.length < length)) break;
    layout.numbers.push(number);
    layout.texts.push(length === undefined ? piece : piece.slice(0, length));
    layout.whole.push(length === undefined);
  }
  layouts.set(name, layout);
  return layout;
}

const layoutOf = (name) => layouts.get(name) || readLayout(name);

// The session stored under name, or null.
export function readSession(name) {
  const layout = readLayout(name);
  return layout.texts.length === 0 ? null : layout.texts.join('');
}

// text in pieces of at most pieceLength, none ending within a character's
// two halves (a lone half would not be stored as it is).
function piecesOf(text) {
  const pieces = [];
  for (let at = 0; at < text.length;) {
    let end = Math.min(text.length, at + pieceLength);
    const code = text.charCodeAt(end - 1);
    if (end < text.length && code >= 0xd800 && code <= 0xdbff) end -= 1;
    pieces.push(text.slice(at, end));
    at = end;
  }
  return pieces;
}

function forget(name, numbers) {
  for (const number of numbers) store(pieceName(name, number), null);
}

// The session becomes its first kept pieces as they are (the last of them
// cut to cut characters, if given), then the pieces of tail.
function writeTail(name, layout, kept, tail, cut = null) {
  const last = layout.numbers.length - 1;
  const keptCount = cut === null ? kept : kept + 1;
  const chunks = tail === '' && keptCount === 0 ? [''] : piecesOf(tail);
  const inPlace = chunks.length === 1 && cut === null &&
    ((kept === last && layout.whole[last]) || (last < 0 && !layout.listed));
  if (inPlace) {
    const number = last < 0 ? 0 : layout.numbers[last];
    if (!store(pieceName(name, number), chunks[0])) return false;
    layout.numbers[kept] = number;
    layout.texts[kept] = chunks[0];
    layout.whole[kept] = true;
    return true;
  }
  let next = Math.max(0, ...layout.numbers) + 1;
  const fresh = [];
  for (const chunk of chunks) {
    if (!store(pieceName(name, next), chunk)) {
      forget(name, fresh);
      return false;
    }
    fresh.push(next);
    next += 1;
  }
  const texts = [...layout.texts.slice(0, keptCount), ...chunks];
  const whole = [...layout.whole.slice(0, keptCount), ...chunks.map(() => true)];
  if (cut !== null) {
    texts[kept] = texts[kept].slice(0, cut);
    whole[kept] = false;
  }
  const numbers = [...layout.numbers.slice(0, keptCount), ...fresh];
  const list = numbers.map((number, i) => (whole[i] ? `${number}` : `${number}:${texts[i].length}`)).join(' ');
  if (!store(listName(name), list)) {
    forget(name, fresh);
    return false;
  }
  forget(name, layout.numbers.slice(keptCount));
  Object.assign(layout, { listed: true, numbers, texts, whole });
  return true;
}

// The characters at the start of a and b that are the same.
function sameStart(a, b) {
  let same = 0;
  while (same < a.length && same < b.length && a.charCodeAt(same) === b.charCodeAt(same)) same += 1;
  return same;
}

// Makes text the session stored under name; false, with the old text left,
// when the browser keeps no more. The pieces up to the first that changes
// stay; a long piece (one kept whole by earlier pages) that changes in its
// second half is cut where it changes rather than written again, so that
// an undo in a long session never needs the room for it twice.
export function keepSession(name, text) {
  const layout = layoutOf(name);
  let kept = 0;
  let at = 0;
  while (kept < layout.texts.length && text.startsWith(layout.texts[kept], at)) {
    at += layout.texts[kept].length;
    kept += 1;
  }
  if (kept === layout.texts.length) {
    if (at === text.length && kept > 0) return true;  // stored already
    if (kept > 0 && layout.texts[kept - 1].length < pieceLength && layout.whole[kept - 1]) {
      kept -= 1;  // the last piece has room for more
      at -= layout.texts[kept].length;
    }
  } else if (layout.texts[kept].length > pieceLength) {
    const same = sameStart(layout.texts[kept], text.slice(at, at + layout.texts[kept].length));
    if (same >= layout.texts[kept].length / 2) return writeTail(name, layout, kept, text.slice(at + same), same);
  }
  return writeTail(name, layout, kept, text.slice(at));
}

// Adds line to the session stored under name, which this page has read or
// written last; false, with the old text left, when the browser keeps no more.
export function appendToSession(name, line) {
  const layout = layoutOf(name);
  const last = layout.texts.length - 1;
  if (last >= 0 && layout.whole[last] && layout.texts[last].length < pieceLength) {
    return writeTail(name, layout, last, layout.texts[last] + line);
  }
  return writeTail(name, layout, last + 1, line);
}

// The session under name goes, with every piece of it.
export function removeSession(name) {
  layouts.delete(name);
  const escaped = name.replace(/[.]/g, '\\.');
  for (const piece of storedNames(new RegExp(`^${escaped}\\.[0-9]+$`))) store(piece, null);
  store(listName(name), null);
  store(name, null);
}
