// The designer's session on its page: the text of a session file, kept in
// the browser's storage as one of its kept designs (page_designs.js), so
// that a reload goes on with it, offered for download, and replaced by a
// file the visitor opens: a session file, or an IFS design file (or a
// design of the gallery), which a new kept design starts from. The designer
// itself checks every text (backends/web/web_session.cpp).
import { button, download, timeStamp } from './page_run.js';
import {
  appendToDesignSession, designSession, keepDesignSession, moveToNewDesign, setDesignAside, touchDesign,
} from './page_designs.js';
import { tabStore, tabStored } from './page_storage.js';

// sessionStorage: { name, bytes }, checked at the next start.
const openedNames = { session: 'arboria.designer.opened-file', design: 'arboria.designer.opened-design' };
const which = { kept: 0, opened: 1, design: 2, designName: 3 };  // as backends/web/web_page.h has them
const largestFileBytes = 2 * 1024 * 1024;  // well inside what browsers keep for a page
// step: whether a key changed the design, as the designer last said (null: not said yet).
// given: the kept session as last given to the designer. stored: whether
// the browser holds text as it is (after a failed write it holds an older
// text, and the next write is of the whole text, not a line).
// end: the text's last characters, which the page looks at without
// reading a long text through.
const session = {
  id: null, readOnly: false, text: null, kept: true, step: null, given: null, stored: false, end: '',
};
const endLength = 64;
let say = () => {};  // tells the visitor of a problem
let designMoved = () => {};  // told of the new kept design an opened design file starts

// Stores the session's text, which has grown by line if given: a key
// writes only the end of a long session.
function keep(line = null) {
  if (session.readOnly || session.id === null) return;
  session.stored = line !== null && session.stored ? appendToDesignSession(session.id, line)
                                                   : keepDesignSession(session.id, session.text);
  if (session.stored || !session.kept) {
    touchDesign(session.id);
    return;
  }
  session.kept = false;  // said once
  say('This browser keeps no session: a reload starts a new design (Download session saves it).');
}

function openedFile(name) {
  try {
    const file = JSON.parse(tabStored(name));
    return file && typeof file.name === 'string' && typeof file.bytes === 'string' ? file : null;
  } catch (e) {
    return null;
  }
}

function bytesOf(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return bytes;
}

function base64Of(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

const keepOpened = (name, fileName, bytes) =>
  tabStore(name, JSON.stringify({ name: fileName, bytes: base64Of(bytes) }));

// The design this page works on ({ id, readOnly }, from page_designs.js);
// moved(id) hears of the new kept design an opened design file starts.
export function useDesign(design, moved) {
  session.id = design.id;
  session.readOnly = design.readOnly;
  designMoved = moved;
  if (!design.readOnly) return;
  // A design file waiting for this tab would replace the design of another.
  const file = openedFile(openedNames.design);
  if (file === null) return;
  tabStore(openedNames.design, null);
  say(`Cannot open ${file.name} here: another tab records this design (Take over, or New design).`);
}

// Another tab took the design over: nothing more is recorded here.
export function stopRecording() {
  session.readOnly = true;
}

export const sessionText = () => session.text;
export const sessionEnd = () => session.end;

// The designer says after each key whether the session holds a step (a
// key that changed the design, the selection or the mode).
export function noteStep(hasStep) {
  session.step = hasStep;
}

// Whether the session text (the tab's own by default) holds nothing to
// keep: no design of its own, and no key, or none that made a step.
export function nothingToKeep(text = session.text) {
  if (session.readOnly || text === null) return false;
  if (/^# ifs: /m.test(text)) return false;
  const keys = text.split('\n').some((line) => line !== '' && !line.startsWith('#'));
  return !keys || (text === session.text && session.step === false);
}

// What the browser backend asks of the page for the session. An opened
// file comes as its bytes, the kept session as text.
export const sessionPage = {
  sessionText(text) {
    if (text === which.opened || text === which.design) {
      const file = openedFile(text === which.opened ? openedNames.session : openedNames.design);
      return file ? bytesOf(file.bytes) : null;
    }
    if (text === which.designName) {
      const file = openedFile(openedNames.design);
      return file ? file.name : null;
    }
    session.given = session.id === null ? null : designSession(session.id);
    return session.given;
  },
  sessionDone(text, error) {
    if (text === which.opened || text === which.design) {
      const file = openedFile(text === which.opened ? openedNames.session : openedNames.design);
      tabStore(text === which.opened ? openedNames.session : openedNames.design, null);
      if (error !== null) {
        say(`Cannot open ${file ? file.name : 'the file'}: ${error}. The design goes on as it was.`);
      } else if (text === which.design && session.id !== null) {
        // The design it starts is a new kept design; the one before stays in the list.
        const left = designSession(session.id);
        const id = moveToNewDesign(file ? file.name.replace(/\.ifs$/i, '') : 'Opened design',
                                   left === null || nothingToKeep(left));
        if (id !== null) {
          session.id = id;
          designMoved(id);
        }
      }
    } else if (error !== null) {
      if (!session.readOnly) setDesignAside(session.id, designSession(session.id));
      say(`The kept session could not be resumed (${error}); it is set aside in this browser, ` +
          'and a new design starts.');
    }
  },
  sessionKeep(text) {
    session.text = text;
    session.end = text.slice(-endLength);
    keep();
  },
  // The kept session goes on as it is: it is stored already.
  sessionKeepGiven() {
    session.text = session.given;
    session.end = session.given === null ? '' : session.given.slice(-endLength);
    session.stored = session.given !== null;
    if (session.readOnly || session.id === null) return;
    touchDesign(session.id);
  },
  sessionAppend(line) {
    session.text += line;
    session.end = (session.end + line).slice(-endLength);
    keep(line);
  },
};

function downloadSession() {
  if (session.text !== null) {
    download(new Blob([session.text], { type: 'text/plain' }), `session-${timeStamp()}.keys`);
  }
}

// Until the designer has checked the file, at the next start, nothing
// changes. An IFS file (.ifs) is a design to start a new kept design from,
// any other a session file. Its bytes as they are: the designer names a
// byte that is not text.
function openFile(file) {
  if (!file) return;
  const design = /\.ifs$/i.test(file.name);
  if (session.readOnly) {
    say(`Cannot open ${file.name} here: another tab records this design (Take over, or New design).`);
    return;
  }
  if (file.size > largestFileBytes) {
    say(`Cannot open ${file.name}: larger than ${largestFileBytes / 1024 / 1024} MiB, ` +
        (design ? 'no design.' : 'no session.'));
    return;
  }
  file.arrayBuffer().then((data) => {
    if (!keepOpened(design ? openedNames.design : openedNames.session, file.name, new Uint8Array(data))) {
      say(`Cannot open ${file.name}: this browser keeps no session.`);
      return;
    }
    location.reload();
  }, () => say(`Cannot read ${file.name}.`));
}

// designer.html?design=NAME, from the gallery: the site's design NAME is
// opened as a file would be, and the address loses the question.
export async function takeGalleryDesign() {
  const address = new URL(location.href);
  const name = address.searchParams.get('design');
  if (name === null) return;
  address.searchParams.delete('design');
  history.replaceState(null, '', address);
  if (!/^[a-z0-9-]+$/.test(name)) {
    say(`There is no design ${name} in the gallery.`);
    return;
  }
  try {
    const response = await fetch(`designs/${name}.ifs`);
    if (!response.ok) throw new Error(String(response.status));
    if (!keepOpened(openedNames.design, `${name}.ifs`, new Uint8Array(await response.arrayBuffer()))) {
      say(`Cannot open ${name}: this browser keeps no session.`);
    }
  } catch (e) {
    say(`Cannot fetch the design ${name}.`);
  }
}

// The page's session buttons, and a file dropped onto the page; problems go to tell.
export function startSessionControls(tell) {
  say = tell;
  button('download-session', downloadSession);
  for (const [opener, input] of [['open-session', 'session-file'], ['open-design', 'design-file']]) {
    const chooser = document.getElementById(input);
    button(opener, () => chooser.click());
    chooser.addEventListener('change', () => {
      openFile(chooser.files[0]);
      chooser.value = '';
    });
  }
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    openFile(event.dataTransfer.files[0]);
  });
}
