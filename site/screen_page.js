// The page of a graphical program (designer.html, triangle.html): the
// screen on the canvas, the keys pressed on the page, the beep, the picture
// download, the designer's session and the end of the run. The program's
// own code runs in PROGRAM.js and asks for these through Module.page.
import { browserKeepsKey, pageKey, stripKey } from './page_keys.js';
import { cursorStyle, startPointer } from './page_pointer.js';
import { button, download, resume, setState, showEnd, startProgram, timeStamp } from './page_run.js';
import { newDesign, noteStep, sessionPage, startSessionControls, takeGalleryDesign } from './page_session.js';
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
// canvas changed.
const run = {
  state: 'loading', waits: 0, firstWaitMs: 0, lastWorkMs: 0, shows: 0, resuming: false,
  stateLine: '',
  exitStatus: null, output: '',
};
let workStartMs = 0;
window.arboria = run;

function tell(text) {
  statusLine.textContent = text;
  statusLine.classList.add('problem');
}

// --- The screen -------------------------------------------------------------

const context = canvas.getContext('2d', { alpha: false });
const picture = context.createImageData(screenWidth, screenHeight);

// The rows from first that changed.
function show(rgba, first, count) {
  run.shows += 1;
  const start = first * screenWidth * 4;
  const end = (first + count) * screenWidth * 4;
  picture.data.set(rgba.subarray(start, end), start);
  context.putImageData(picture, 0, 0, 0, first, screenWidth, count);
}

// Whole multiples of the screen in device pixels where they fit, else as
// large as fits.
function fitScreen() {
  const full = document.fullscreenElement === stage;
  const ratio = window.devicePixelRatio || 1;
  const room = stage.getBoundingClientRect();
  const width = full ? window.innerWidth : room.width;
  const strip = document.getElementById('key-strip');
  const below = strip && !full ? strip.getBoundingClientRect().height : 0;
  const height = full ? window.innerHeight : Math.max(window.innerHeight - room.top - 48 - below, 120);
  const multiple = Math.floor(Math.min((width * ratio) / screenWidth, (height * ratio) / screenHeight));
  // Narrower than the screen (a phone): the whole width, in fractions of pixels.
  const fits = multiple >= 1 && width >= screenWidth;
  const scale = fits ? multiple / ratio : Math.min(width / screenWidth, height / screenHeight);
  // Made smaller than the screen, its pixels are blended, so that text stays legible.
  canvas.style.imageRendering = scale * ratio < 1 ? 'auto' : '';
  canvas.style.width = screenWidth * scale + 'px';
  canvas.style.height = screenHeight * scale + 'px';
}

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
}

// The canvas holds the screen's own pixels, so its PNG is the screen's.
function savePicture() {
  canvas.toBlob((blob) => { if (blob) download(blob, `${program}-${timeStamp()}.png`); }, 'image/png');
}

// --- Keys -------------------------------------------------------------------

// Keys and pointer events ({ pointer: values }), in the order they came.
const keys = [];
let keyWaiter = null;  // the program's wake-up while it waits for a key

function onKeyDown(event) {
  if (run.state === 'ended' || event.isComposing) return;
  const key = pageKey(event);
  if (key === null) return;
  if (!browserKeepsKey(event)) event.preventDefault();
  takeInput(key);
}

// A move takes the place of the same finger's (or the mouse's) move that
// still waits right before it: only where the pointer went counts.
function onPointer(values, isMove) {
  if (run.state === 'ended') return;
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

function waitForKey(wakeUp) {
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
  // A kept session goes on from before the key that quit.
  showEnd(statusLine, message, crash !== undefined,
          keepsSession ? [['Go on with the design', again], ['New design', newDesign]]
                       : [['Start again', again]]);
}

// --- The page -------------------------------------------------------------------

if (keepsSession) startSessionControls(tell);
button('fullscreen', toggleFullscreen);
button('save-picture', savePicture);
window.addEventListener('resize', fitScreen);
document.addEventListener('fullscreenchange', fitScreen);
document.addEventListener('keydown', onKeyDown);
if (program === 'designer') startPointer(canvas, onPointer);
// The on-screen keys, for touch screens and narrow windows, type as the
// keyboard's do.
for (const strip of document.querySelectorAll('#key-strip button')) {
  strip.addEventListener('click', () => {
    strip.blur();
    const { code, text = '', shift, ctrl } = strip.dataset;
    if (run.state !== 'ended') takeInput(stripKey(code, text, shift !== undefined, ctrl !== undefined));
  });
}
fitScreen();

// A design chosen in the gallery is stored for the program to open first.
(keepsSession ? takeGalleryDesign() : Promise.resolve()).then(() => startProgram(program, {
  page: {
    openScreen() { setState(run, 'working'); },
    closeScreen() {},
    show,
    waitForKey,
    nextKey() { return keys.length > 0 && !keys[0].pointer ? keys.shift() : null; },
    inputKind() { return keys.length === 0 ? 0 : keys[0].pointer ? 2 : 1; },
    nextPointer() { return keys.shift().pointer; },
    setCursor(cursor) { canvas.dataset.cursor = cursorStyle(cursor); },
    beep,
    toggleFullscreen,
    savePicture,
    write,
    resuming,
    state: showState,
    ...sessionPage,
  },
  onExit: (status) => ended(status),
  onAbort: (what) => ended(null, what),
}));
