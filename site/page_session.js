// The designer's session on its page: the text of a session file, kept in
// the browser's storage so that a reload goes on with the design, offered
// for download, and replaced by a file the visitor opens: a session file,
// or an IFS design file (or a design of the gallery) that a new session
// starts from. A design left for a new one is kept in a list of designs, if
// it holds a step (a key that changed it). The designer itself checks every
// text (backends/web/web_session.cpp).
import { button, download, timeStamp } from './page_run.js';

const storageNames = {
  kept: 'arboria.designer.session',
  opened: 'arboria.designer.opened-file',  // { name, text }: checked at the next start
  design: 'arboria.designer.opened-design',  // { name, text } of an IFS file, the same
  setAside: 'arboria.designer.session-set-aside',
  designs: 'arboria.designer.kept-designs',  // [{ name, text }], newest first
};
const keptDesignsAtMost = 20;
const which = { kept: 0, opened: 1, design: 2, designName: 3 };  // as backends/web/web_page.h has them
const largestFileBytes = 2 * 1024 * 1024;  // well inside what browsers keep for a page
const session = { text: null, kept: true, hasStep: false };
let say = () => {};  // tells the visitor of a problem

function stored(name) {
  try {
    return localStorage.getItem(name);
  } catch (e) {
    return null;
  }
}

function store(name, value) {
  try {
    if (value === null) {
      localStorage.removeItem(name);
    } else {
      localStorage.setItem(name, value);
    }
    return true;
  } catch (e) {
    return false;
  }
}

function keep() {
  if (store(storageNames.kept, session.text) || !session.kept) return;
  session.kept = false;  // said once
  say('This browser keeps no session: a reload starts a new design (Download session saves it).');
}

function openedFile(name = storageNames.opened) {
  try {
    return JSON.parse(stored(name));
  } catch (e) {
    return null;
  }
}

// What the browser backend asks of the page for the session.
export const sessionPage = {
  sessionText(text) {
    if (text === which.opened) {
      const file = openedFile();
      return file && typeof file.text === 'string' ? file.text : null;
    }
    if (text === which.design || text === which.designName) {
      const file = openedFile(storageNames.design);
      if (!file || typeof file.text !== 'string' || typeof file.name !== 'string') return null;
      return text === which.design ? file.text : file.name;
    }
    return stored(storageNames.kept);
  },
  sessionDone(text, error) {
    if (text === which.design) {
      const file = openedFile(storageNames.design);
      store(storageNames.design, null);
      if (error !== null) {
        say(`Cannot open ${file ? file.name : 'the design'}: ${error}. The design goes on as it was.`);
      }
    } else if (text === which.opened) {
      const file = openedFile();
      store(storageNames.opened, null);
      if (error !== null) {
        say(`Cannot open ${file ? file.name : 'the file'}: ${error}. The design goes on as it was.`);
      }
    } else if (error !== null) {
      store(storageNames.setAside, stored(storageNames.kept));
      say(`The kept session could not be resumed (${error}); it is set aside in this browser, ` +
          'and a new design starts.');
    }
  },
  sessionKeep(text) {
    session.text = text;
    keep();
  },
  sessionAppend(line) {
    session.text += line;
    keep();
  },
};

// The designer says after each key whether the session holds a step.
export function noteStep(hasStep) {
  session.hasStep = hasStep;
}

function keptDesigns() {
  try {
    const designs = JSON.parse(stored(storageNames.designs));
    return Array.isArray(designs) ? designs.filter((d) => d && typeof d.text === 'string') : [];
  } catch (e) {
    return [];
  }
}

// The design on the page goes into the list, unless no key changed it.
function keepCurrentDesign(designs) {
  if (!session.hasStep || session.text === null) return designs;
  return [{ name: `session-${timeStamp()}`, text: session.text }, ...designs].slice(0, keptDesignsAtMost);
}

function keyCount(text) {
  return text.split('\n').filter((line) => line !== '' && !line.startsWith('#')).length;
}

export function newDesign() {
  const note = session.hasStep ? 'This one stays in the list of kept designs.'
                               : 'No key changed this one, so it is not kept.';
  if (!confirm(`Start a new design? ${note}`)) return;
  store(storageNames.designs, JSON.stringify(keepCurrentDesign(keptDesigns())));
  store(storageNames.kept, null);
  location.reload();
}

// Goes on with the index-th kept design; the one on the page takes its place in the list.
function goOnWith(index) {
  const designs = keptDesigns();
  const [chosen] = designs.splice(index, 1);
  if (!chosen) return;
  store(storageNames.designs, JSON.stringify(keepCurrentDesign(designs)));
  store(storageNames.kept, chosen.text);
  location.reload();
}

function removeKept(index) {
  const designs = keptDesigns();
  designs.splice(index, 1);
  store(storageNames.designs, JSON.stringify(designs));
  showKeptDesigns();
}

function showKeptDesigns() {
  const list = document.getElementById('kept-designs');
  if (!list) return;
  list.replaceChildren();
  keptDesigns().forEach((design, i) => {
    const item = document.createElement('li');
    item.append(`${design.name}, ${keyCount(design.text)} keys `);
    for (const [text, action] of [
      ['Go on', () => goOnWith(i)],
      ['Download', () => download(new Blob([design.text], { type: 'text/plain' }), `${design.name}.keys`)],
      ['Remove', () => removeKept(i)]]) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.addEventListener('click', () => {
        b.blur();
        action();
      });
      item.append(b, ' ');
    }
    list.append(item);
  });
  list.hidden = list.childElementCount === 0;
}

function downloadSession() {
  if (session.text !== null) {
    download(new Blob([session.text], { type: 'text/plain' }), `session-${timeStamp()}.keys`);
  }
}

// Until the designer has checked the file, at the next start, nothing
// changes. An IFS file (.ifs) is a design to start a new session from, any
// other a session file.
function openFile(file) {
  if (!file) return;
  const design = /\.ifs$/i.test(file.name);
  if (file.size > largestFileBytes) {
    say(`Cannot open ${file.name}: larger than ${largestFileBytes / 1024 / 1024} MiB, ` +
        (design ? 'no design.' : 'no session.'));
    return;
  }
  file.text().then((text) => {
    const name = design ? storageNames.design : storageNames.opened;
    if (!store(name, JSON.stringify({ name: file.name, text }))) {
      say(`Cannot open ${file.name}: this browser keeps no session.`);
      return;
    }
    location.reload();
  }, () => say(`Cannot read ${file.name}.`));
}

// designer.html?design=NAME, from the gallery: the site's design NAME is
// opened as a file would be, and the address loses the question.
export async function takeGalleryDesign() {
  const name = new URLSearchParams(location.search).get('design');
  if (name === null) return;
  history.replaceState(null, '', location.pathname);
  if (!/^[a-z0-9-]+$/.test(name)) {
    say(`There is no design ${name} in the gallery.`);
    return;
  }
  try {
    const response = await fetch(`designs/${name}.ifs`);
    if (!response.ok) throw new Error(String(response.status));
    if (!store(storageNames.design, JSON.stringify({ name: `${name}.ifs`, text: await response.text() }))) {
      say(`Cannot open ${name}: this browser keeps no session.`);
    }
  } catch (e) {
    say(`Cannot fetch the design ${name}.`);
  }
}

// The page's session buttons, and a file dropped onto the page; problems go to tell.
export function startSessionControls(tell) {
  say = tell;
  button('new-design', newDesign);
  button('download-session', downloadSession);
  for (const [opener, input] of [['open-session', 'session-file'], ['open-design', 'design-file']]) {
    const chooser = document.getElementById(input);
    button(opener, () => chooser.click());
    chooser.addEventListener('change', () => {
      openFile(chooser.files[0]);
      chooser.value = '';
    });
  }
  showKeptDesigns();
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });
}
