// The page of a graphical program (designer.html, triangle.html): the
// screen on the canvas, the keys pressed on the page, the beep, the picture
// download, the designer's session and the end of the run. The program's
// own code runs in PROGRAM.js and asks for these through Module.page.
import { browserKeepsKey, pageAccessKey, pageKey, stripKey } from './page_keys.js';
import { cursorStyle, startPointer } from './page_pointer.js';
import {
  button, download, noWebAssembly, resume, setState, showEnd, startProblem, startProgram, timeStamp,
} from './page_run.js';
import { showDesignHere, startDesignList } from './page_design_list.js';
import {
  chooseDesign, keptDesigns, noteDesignLook, onTakenOver, takeOver, tellDesignsChanged,
} from './page_designs.js';
import { linkOf, takeLinkedSession } from './page_link.js';
import { makePoster } from './page_poster.js';
import {
  noteStep, nothingToKeep, sessionEnd, sessionPage, sessionText, startSessionControls, stopRecording,
  takeGalleryDesign, useDesign,
} from './page_session.js';
import { beep, startSound } from './page_sound.js';

const program = document.body.dataset.program;
const keepsSession = document.body.dataset.session === 'kept';
const canvas = document.getElementById('screen');
const stage = document.getElementById('stage');
const statusLine = document.getElementById('status');
const stateLine = document.getElementById('state');
const pageTitle = document.title;
const screenWidth = 640;
const screenHeight = 480;

// What the tests, the benchmark and the page's style look at: loading,
// working, waiting (for a key) or ended; waits counts the waits begun,
// firstWaitMs is when the first began (from the page's start), lastWorkMs
// how long the program worked before the latest, and shows how often the
// canvas changed; showMs and yieldMs add up the time spent showing the
// screen and in the page's moments while the program works (the benchmark
// tells where a Draw's time goes).
const run = {
  state: 'loading', waits: 0, firstWaitMs: 0, lastWorkMs: 0, shows: 0, resuming: false,
  stateLine: '',
  exitStatus: null, output: '', showMs: 0, yieldMs: 0,
};
let workStartMs = 0;
window.arboria = run;

function tell(text) {
  statusLine.textContent = text;
  statusLine.classList.add('problem');
}

function say(text) {
  statusLine.textContent = text;
  statusLine.classList.remove('problem');
}

// The design in this tab is recorded by another: the program shows it,
// and takes no keys.
let readOnly = false;
const notice = document.getElementById('notice');

function showReadOnly(text, designId) {
  readOnly = true;
  notice.hidden = false;
  notice.textContent = text + ' ';
  if (designId === null) return;
  const take = document.createElement('button');
  take.type = 'button';
  take.textContent = 'Take over';
  take.setAttribute('accesskey', 't');
  take.title = 'Alt+T: record the design here; the other tab stops';
  take.addEventListener('click', () => {
    if (confirm('Take this design over? The other tab stops recording it, and it goes on here.')) takeOver(designId);
  });
  notice.append(take);
}

// --- The screen -------------------------------------------------------------

const context = canvas.getContext('2d', { alpha: false });
const picture = context.createImageData(screenWidth, screenHeight);

// The rows from first that changed.
function show(rgba, first, count) {
  const startMs = performance.now();
  run.shows += 1;
  const start = first * screenWidth * 4;
  const end = (first + count) * screenWidth * 4;
  picture.data.set(rgba.subarray(start, end), start);
  context.putImageData(picture, 0, 0, 0, first, screenWidth, count);
  showScaled();
  run.showMs += performance.now() - startMs;
}

// As the desktop window scales: the largest whole multiple of the screen in
// device pixels where one of at least 2 fits, else the largest size in
// quarter steps of it (800 x 600, 960 x 720, ...: each text cell a block of
// whole pixels) that fits, sharp bilinear: the screen enlarged by whole
// pixels to the next multiple up (in the canvas scaled), then smoothed to
// the size. A room smaller than the screen takes it smaller, smoothed.
const scaled = document.getElementById('scaled');
const scaledContext = scaled.getContext('2d', { alpha: false });
let scaledMultiple = 0;  // 0: the screen's own canvas shows

function showScaled() {
  if (scaledMultiple === 0) return;
  scaledContext.imageSmoothingEnabled = false;
  scaledContext.drawImage(canvas, 0, 0, scaled.width, scaled.height);
}

// The screen's size in device pixels for a room of width x height, and how
// it gets there: { scale, enlarge } (enlarge 0: whole multiples, crisp). A
// room narrower than the screen (a phone) takes the whole size that fits,
// so that the picture fills its width.
function screenScale(width, height, narrow) {
  const fits = Math.min(width / screenWidth, height / screenHeight);
  if (narrow) return { scale: fits, enlarge: Number.isInteger(fits) ? 0 : Math.max(Math.ceil(fits), 1) };
  const multiple = Math.floor(fits);
  if (multiple >= 2) return { scale: multiple, enlarge: 0 };
  const quarters = Math.floor(fits * 4);
  if (quarters === 4) return { scale: 1, enlarge: 0 };
  if (quarters > 4) return { scale: quarters / 4, enlarge: Math.floor(quarters / 4) + 1 };
  return { scale: fits, enlarge: 1 };
}

function fitScreen() {
  const full = document.fullscreenElement === stage;
  const ratio = window.devicePixelRatio || 1;
  const room = stage.getBoundingClientRect();
  const width = full ? window.innerWidth : room.width;
  // The on-screen keys (touch screens, narrow windows) take their room below.
  const strip = document.getElementById('key-strip');
  const below = strip && !full ? strip.getBoundingClientRect().height : 0;
  const height = full ? window.innerHeight : Math.max(window.innerHeight - room.top - 48 - below, 120);
  const { scale, enlarge } = screenScale(width * ratio, height * ratio, width < screenWidth);
  const shown = enlarge === 0 ? canvas : scaled;
  for (const element of [canvas, scaled]) element.hidden = element !== shown;
  shown.style.width = (screenWidth * scale) / ratio + 'px';
  shown.style.height = (screenHeight * scale) / ratio + 'px';
  scaledMultiple = enlarge;
  if (enlarge > 0 && scaled.width !== screenWidth * enlarge) {
    scaled.width = screenWidth * enlarge;
    scaled.height = screenHeight * enlarge;
  }
  showScaled();
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
}

// The canvas holds the screen's own pixels, so its PNG is the screen's.
// Pictures saved within the same second are told apart as the desktop's
// are: NAME.png, NAME-2.png, ...
const savedNames = new Map();  // name to how many were saved under it

function savePicture() {
  const name = `${program}-${timeStamp()}`;
  const count = (savedNames.get(name) || 0) + 1;
  savedNames.set(name, count);
  const file = count === 1 ? `${name}.png` : `${name}-${count}.png`;
  canvas.toBlob((blob) => { if (blob) download(blob, file); }, 'image/png');
}

// --- Keys -------------------------------------------------------------------

// Keys and pointer events ({ pointer: values }), in the order they came.
const keys = [];
let keyWaiter = null;  // the program's wake-up while it waits for a key

// Keys on the page's own controls (a focused button, the list of kept
// designs) are theirs; ESC there gives the keys back to the program.
function onControl(event) {
  if (pageAccessKey(event)) return true;
  const target = event.target;
  if (target === document.body || target === canvas || target === scaled || target === stage) return false;
  if (event.key === 'Escape') {
    event.preventDefault();
    canvas.focus();
  }
  return true;
}

function onKeyDown(event) {
  if (run.state === 'ended' || event.isComposing || onControl(event)) return;
  if (readOnly) return;
  const key = pageKey(event);
  if (key === null) return;
  if (!browserKeepsKey(event)) event.preventDefault();
  takeInput(key);
}

// A move takes the place of the same finger's (or the mouse's) move that
// still waits right before it: only where the pointer went counts.
function onPointer(values, isMove) {
  if (run.state === 'ended' || readOnly) return;
  const last = keys.length > 0 ? keys[keys.length - 1].pointer : undefined;
  if (isMove && last && last[0] === values[0] && last[6] === values[6]) {
    keys[keys.length - 1] = { pointer: values };
    return;
  }
  takeInput({ pointer: values }, isMove);
}

// A move wakes the program without saying it works: it mostly only looks
// what is under the pointer.
function takeInput(entry, isMove = false) {
  if (!isMove) startSound();
  keys.push(entry);
  if (keyWaiter === null) return;
  const wakeUp = keyWaiter;
  keyWaiter = null;
  if (!isMove) setState(run, 'working');
  // Out of the event handler: the program runs until it waits again.
  setTimeout(() => {
    workStartMs = performance.now();
    resume(wakeUp);
  }, 0);
}

// The thumbnail and parts of the design in the list of kept designs, now
// and then while the program waits on its editing view (not after Draw,
// Paint or Both, nor an ESC that stopped one).
const thumbnailEveryMs = 1000;
let thumbnailTimer = null;
let design = null;

function noteDesign() {
  thumbnailTimer = null;
  if (!design || readOnly || run.state !== 'waiting' || run.resuming) return;
  let thumbnail = null;
  if (!/\n(?:[DdPpBb]|<after [0-9]+><Esc>)\n$/.test(sessionEnd())) {
    const small = document.createElement('canvas');
    small.width = 160;
    small.height = 120;
    small.getContext('2d').drawImage(canvas, 0, 0, small.width, small.height);
    thumbnail = small.toDataURL('image/png');
  }
  if (noteDesignLook(design.id, window.Module._web_design_parts(), thumbnail)) tellDesignsChanged();
}

function waitForKey(wakeUp) {
  if (keepsSession && thumbnailTimer === null) thumbnailTimer = setTimeout(noteDesign, thumbnailEveryMs);
  run.waits += 1;
  if (run.waits === 1) run.firstWaitMs = performance.now();
  run.lastWorkMs = performance.now() - workStartMs;
  if (keys.length > 0) {
    workStartMs = performance.now();
    wakeUp();
    return;
  }
  keyWaiter = wakeUp;
  setState(run, 'waiting');
}

// --- Output and the end of the run ----------------------------------------------

const decoder = new TextDecoder();

function write(fd, bytes) {
  // The beep's BEL is heard, not read.
  run.output += decoder.decode(bytes.filter((b) => b !== 7), { stream: true });
}

// What the designer's record says after each key, as the desktop's title has it.
function showState(text, hasStep) {
  run.stateLine = `${pageTitle} \u2014 ${text}`;
  if (stateLine) stateLine.textContent = run.stateLine;
  document.title = run.stateLine;
  noteStep(hasStep);
}

function resuming(on) {
  run.resuming = on;
  if (statusLine.classList.contains('problem')) return;  // that stays to be read
  statusLine.textContent = on ? 'Going on with the session…' : '';
}

function ended(status, crash) {
  if (run.state === 'ended') return;
  run.exitStatus = status;
  setState(run, 'ended');
  const said = run.output.trim();
  const message = crash !== undefined ? `${program} stopped: ${crash}.`
                                      : `${program} has ended${said ? ': ' + said : '.'}`;
  const again = () => location.reload();
  if (run.waits === 0 && crash !== undefined) {
    // It never started: nothing of a design was touched.
    showEnd(statusLine, startProblem(crash), true, [['Try again', again]]);
    return;
  }
  // A kept session goes on from before the key that quit; New design is in the page.
  showEnd(statusLine, message, crash !== undefined,
          [[keepsSession ? 'Go on with the design' : 'Start again', again]]);
}

// --- The page -------------------------------------------------------------------

button('fullscreen', toggleFullscreen);
button('save-picture', savePicture);
window.addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);
document.addEventListener('keydown', onKeyDown);
if (program === 'designer') startPointer([canvas, scaled], onPointer);
// The on-screen keys, for touch screens and narrow windows, type as the
// keyboard's do.
for (const strip of document.querySelectorAll('#key-strip button')) {
  strip.addEventListener('click', () => {
    strip.blur();
    const { code, text = '', shift, ctrl } = strip.dataset;
    if (run.state !== 'ended' && !readOnly) takeInput(stripKey(code, text, shift !== undefined, ctrl !== undefined));
  });
}
fitScreen();
canvas.focus();

// Copy link: the address that opens this design, in any browser.
async function copyLink() {
  const text = sessionText();
  if (text === null) return;
  const link = await linkOf(text);
  run.link = link;
  statusLine.classList.remove('problem');
  try {
    await navigator.clipboard.writeText(link);
    statusLine.textContent = 'The link is copied: it opens this design as a new one, in any browser.';
  } catch (e) {
    statusLine.textContent = 'The link to copy: ';
    const anchor = document.createElement('a');
    anchor.href = link;
    anchor.textContent = 'this design';
    statusLine.append(anchor, ' (copy it with the link\'s menu).');
  }
}

// The design as the desktop's replay --export-ifs writes it, named after
// the kept design: { name, ifs } (its bytes), or null, said why, while the
// program works or when the design cannot be written so.
function designIfs() {
  if (run.state !== 'waiting' || !design) return null;
  const entry = keptDesigns().find((d) => d.id === design.id);
  const name = (entry ? entry.name : 'design').replace(/[^A-Za-z0-9._-]+/g, '_');
  const module = window.Module;
  const bytes = new TextEncoder().encode(name + '\0');
  const at = module._malloc(bytes.length);
  module.HEAPU8.set(bytes, at);
  const text = module._web_design_ifs(at);
  module._free(at);
  const end = module.HEAPU8.indexOf(0, text);
  const ifs = module.HEAPU8.slice(text, end);
  if (ifs.length === 0) {
    tell('This design cannot be written as an IFS file: it needs a part, and every number finite.');
    return null;
  }
  return { name, ifs };
}

// Download IFS: the design as an IFS file.
function downloadIfs() {
  const file = designIfs();
  if (file) download(new Blob([file.ifs], { type: 'text/plain' }), `${file.name}.ifs`);
}

// Poster: render's density picture of the design, made away from the page.
function poster() {
  const file = designIfs();
  if (file) makePoster(file, { say, tell, download });
}

if (keepsSession) {
  startSessionControls(tell);
  button('copy-link', copyLink);
  button('download-ifs', downloadIfs);
  button('poster', poster);
  const linked = await takeLinkedSession(tell);
  // A design chosen in the gallery is stored for the program to open first.
  await takeGalleryDesign();
  design = await chooseDesign(linked);
  useDesign(design, (id) => {
    design.id = id;
    showDesignHere(id);
  });
  startDesignList(design.id, () => nothingToKeep());
  if (design.id === null) {
    tell('This browser keeps no designs here: a reload starts a new design (Download session saves it).');
  } else if (design.readOnly) {
    showReadOnly('This design is open in another tab: here it is read-only.', design.id);
  }
  onTakenOver(() => {
    stopRecording();
    showReadOnly('Another tab has taken this design over: here it is read-only now.', null);
  });
}

if (!noWebAssembly(statusLine, run)) startProgram(program, {
  page: {
    openScreen() { setState(run, 'working'); },
    closeScreen() {},
    show,
    waitForKey,
    nextKey() { return keys.length > 0 && !keys[0].pointer ? keys.shift() : null; },
    inputKind() { return keys.length === 0 ? 0 : keys[0].pointer ? 2 : 1; },
    nextPointer() { return keys.shift().pointer; },
    setCursor(cursor) {
      for (const element of [canvas, scaled]) element.dataset.cursor = cursorStyle(cursor);
    },
    beep,
    toggleFullscreen,
    savePicture,
    yielded(ms) { run.yieldMs += ms; },
    write,
    resuming,
    state: showState,
    ...sessionPage,
  },
  onExit: (status) => ended(status),
  onAbort: (what) => ended(null, what),
});
