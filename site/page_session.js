// The designer's session on its page: the text of a session file, kept in
// the browser's storage as one of its kept designs (page_designs.js), so
// that a reload goes on with it, offered for download, and replaced by a
// file the visitor opens. The designer itself checks every text
// (backends/web/web_session.cpp).
import { button, download, timeStamp } from './page_run.js';
import {
  designSession, keepDesignSession, setDesignAside, tabStore, tabStored, updateDesign,
} from './page_designs.js';

const openedFileName = 'arboria.designer.opened-file';  // sessionStorage: { name, bytes }, checked at the next start
const which = { kept: 0, opened: 1 };  // as backends/web/web_page.h has them
const largestFileBytes = 2 * 1024 * 1024;  // well inside what browsers keep for a page
const session = { id: null, readOnly: false, text: null, kept: true };
let say = () => {};  // tells the visitor of a problem

function keep() {
  if (session.readOnly || session.id === null) return;
  if (keepDesignSession(session.id, session.text) || !session.kept) {
    updateDesign(session.id, { updated: Date.now() });
    return;
  }
  session.kept = false;  // said once
  say('This browser keeps no session: a reload starts a new design (Download session saves it).');
}

function openedFile() {
  try {
    const file = JSON.parse(tabStored(openedFileName));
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

// The design this page works on ({ id, readOnly }, from page_designs.js).
export function useDesign(design) {
  session.id = design.id;
  session.readOnly = design.readOnly;
}

// Another tab took the design over: nothing more is recorded here.
export function stopRecording() {
  session.readOnly = true;
}

export const sessionText = () => session.text;

// What the browser backend asks of the page for the session. An opened
// file comes as its bytes, the kept session as text.
export const sessionPage = {
  sessionText(text) {
    if (text === which.opened) {
      const file = openedFile();
      return file ? bytesOf(file.bytes) : null;
    }
    return session.id === null ? null : designSession(session.id);
  },
  sessionDone(text, error) {
    if (text === which.opened) {
      const file = openedFile();
      tabStore(openedFileName, null);
      if (error !== null) {
        say(`Cannot open ${file ? file.name : 'the file'}: ${error}. The design goes on as it was.`);
      }
    } else if (error !== null) {
      if (!session.readOnly) setDesignAside(session.id, designSession(session.id));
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

function downloadSession() {
  if (session.text !== null) {
    download(new Blob([session.text], { type: 'text/plain' }), `session-${timeStamp()}.keys`);
  }
}

// Until the designer has checked the file, at the next start, nothing
// changes. Its bytes as they are: the designer names a byte that is not
// text.
function openSession(file) {
  if (!file) return;
  if (session.readOnly) {
    say(`Cannot open ${file.name} here: another tab records this design (Take over, or New design).`);
    return;
  }
  if (file.size > largestFileBytes) {
    say(`Cannot open ${file.name}: larger than ${largestFileBytes / 1024 / 1024} MiB, no session.`);
    return;
  }
  file.arrayBuffer().then((data) => {
    if (!tabStore(openedFileName, JSON.stringify({ name: file.name, bytes: base64Of(new Uint8Array(data)) }))) {
      say(`Cannot open ${file.name}: this browser keeps no session.`);
      return;
    }
    location.reload();
  }, () => say(`Cannot read ${file.name}.`));
}

// The page's session buttons, and a file dropped onto the page; problems go to tell.
export function startSessionControls(tell) {
  say = tell;
  button('download-session', downloadSession);
  const chooser = document.getElementById('session-file');
  button('open-session', () => chooser.click());
  chooser.addEventListener('change', () => {
    openSession(chooser.files[0]);
    chooser.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    openSession(event.dataTransfer.files[0]);
  });
}
