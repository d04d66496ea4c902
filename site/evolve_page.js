// evolve's page, a terminal: standard output and standard error in one
// scrolling <pre>, errors in their own colour, lines typed into the input
// with a history on Up and Down. ?seed=N seeds the run as --seed N does.
// evolve.js reads its lines and writes its output through Module.page.
import { button, download, setState, showEnd, startProgram, timeStamp } from './page_run.js';

const output = document.getElementById('output');
const input = document.getElementById('line');
const form = document.getElementById('prompt-line');
const statusLine = document.getElementById('status');

const written = { 1: [], 2: [], 3: [] };  // every write, as the program made it; 3: the statistics

function base64(chunks) {
  let text = '';
  for (const chunk of chunks) {
    for (let i = 0; i < chunk.length; i += 0x8000) {
      text += String.fromCharCode(...chunk.subarray(i, i + 0x8000));
    }
  }
  return btoa(text);
}

// What the tests look at: loading, working, waiting (for a line) or ended,
// how many lines the program has asked for, and each stream's bytes (base64).
const run = {
  state: 'loading',
  reads: 0,
  exitStatus: null,
  shows: 0,  // how often new output was put on the page
  plotted: 0,  // the statistics rows in the plot
  get stdout() { return base64(written[1]); },
  get stderr() { return base64(written[2]); },
  get statistics() { return base64(written[3]); },
};
window.arboria = run;

// --- Output -------------------------------------------------------------------
//
// The program's writes wait in pending and go onto the page together, as
// new spans, whenever the program lets the page run: a line costs the same
// however long the session, and the page keeps the latest lines only, as a
// terminal's scrollback does.

const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
const streamClass = { 1: 'stdout', 2: 'stderr' };
const keptLines = 5000;
const pending = [];  // [text, className]
let shownLines = 0;  // line feeds in the spans on the page

function append(text, className) {
  if (text === '') return;
  const last = pending[pending.length - 1];
  if (last && last[1] === className) {
    last[0] += text;
  } else {
    pending.push([text, className]);
  }
}

const lineFeeds = (text) => text.split('\n').length - 1;

function showOutput() {
  if (pending.length === 0) return;
  run.shows += 1;
  const spans = document.createDocumentFragment();
  for (const [text, className] of pending.splice(0)) {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    spans.appendChild(span);
    shownLines += lineFeeds(text);
  }
  output.appendChild(spans);
  while (shownLines > keptLines && output.firstChild !== output.lastChild) {
    shownLines -= lineFeeds(output.firstChild.textContent);
    output.firstChild.remove();
  }
  output.scrollTop = output.scrollHeight;
}

function showAll() {
  showOutput();
  drawPlot();
}

function write(fd, bytes) {
  if (!written[fd]) return;
  written[fd].push(bytes);
  if (fd === 3) {
    takeRows(bytes);
  } else {
    append(decoders[fd].decode(bytes, { stream: true }), streamClass[fd]);
  }
}

// --- The fitness plot and the statistics ----------------------------------------
//
// The run's --stats file, kept by the page: each row (generation, best,
// mean, worst, FIT, NMU) a point of best and mean in the plot, which is drawn
// again whenever the output shows.

const plot = document.getElementById('plot');
const rows = [];  // [best, mean]
let rowText = '';
let plotDrawn = 0;

function takeRows(bytes) {
  for (const b of bytes) rowText += String.fromCharCode(b);
  const lines = rowText.split('\n');
  rowText = lines.pop();
  for (const line of lines) {
    const fields = line.split(',');
    if (fields.length === 6 && /^[0-9-]/.test(fields[0])) rows.push([Number(fields[1]), Number(fields[2])]);
  }
}

function drawPlot() {
  if (plotDrawn === rows.length) return;
  plotDrawn = rows.length;
  run.plotted = rows.length;
  const context = plot.getContext('2d');
  const { width, height } = plot;
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
  const top = Math.max(1, ...rows.slice(-20000).map((r) => r[0]));
  const last = rows.length - 1;
  for (const [column, colour] of [[1, '#8c8c96'], [0, '#5fb8ff']]) {
    context.strokeStyle = colour;
    context.beginPath();
    // One point a pixel column: the rows are many more than the pixels.
    for (let x = 0; x < width && last >= 0; x++) {
      const row = rows[Math.round((x / (width - 1)) * last)];
      const y = height - 4 - (row[column] / top) * (height - 8);
      if (x === 0) context.moveTo(x, y); else context.lineTo(x, y);
    }
    context.stroke();
  }
  document.getElementById('plot-note').textContent = last < 0 ? '' :
    `generation ${rows.length}: best ${rows[last][0]}, mean ${rows[last][1].toFixed(3)} (of ${top} at most shown)`;
}

button('download-statistics', () => {
  download(new Blob(written[3], { type: 'text/csv' }), `evolve-statistics-${timeStamp()}.csv`);
});

// While the program works, a write lets the page run every pauseEveryMs:
// the output shows, clicks and keys are taken.
const pauseEveryMs = 50;
let nextPauseMs = 0;
let stopping = false;  // Stop was pressed: the next pause ends the GO

function pauseDue() {
  return stopping || performance.now() >= nextPauseMs;
}

function pause(wakeUp) {
  showAll();
  setTimeout(() => {
    if (stopping) {
      stopping = false;
      window.Module._web_stop_go();
    }
    nextPauseMs = performance.now() + pauseEveryMs;
    wakeUp();
  }, 0);
}

// --- Lines typed --------------------------------------------------------------

const history = [];
let historyIndex = 0;  // history.length: the line being typed
let draft = '';        // what was typed before going back in the history
let lineWaiter = null;  // resolves the program's readLine
const typedLines = [];  // typed before the program asked; null is the end of input

function submit(line) {
  // The terminal's echo: the line shows where it was typed.
  append(line === null ? '^D\n' : line + '\n', 'typed');
  if (line !== null && line.trim() !== '' && history[history.length - 1] !== line) history.push(line);
  historyIndex = history.length;
  draft = '';
  if (lineWaiter === null) {
    typedLines.push(line);
    return;
  }
  const resolve = lineWaiter;
  lineWaiter = null;
  setState(run, 'working');
  resolve(line);
}

function readLine() {
  run.reads += 1;
  showAll();
  nextPauseMs = performance.now() + pauseEveryMs;
  if (typedLines.length > 0) return Promise.resolve(typedLines.shift());
  setState(run, 'waiting');
  if (document.activeElement === document.body) input.focus();
  return new Promise((resolve) => { lineWaiter = resolve; });
}

// Stop, or Ctrl+C, while the program works: the GO ends before its next
// generation, and the input ends there, as Ctrl+D would end it; lines typed
// meanwhile are dropped.
function stop() {
  if (run.state !== 'working' || stopping) return;
  stopping = true;
  typedLines.length = 0;
  append('^C\n', 'typed');
  typedLines.push(null);
}

// Lines pasted run one by one, as lines typed at a terminal: the text after
// the last line feed stays in the input.
function paste(text) {
  const at = input.selectionStart ?? input.value.length;
  const end = input.selectionEnd ?? at;
  const lines = (input.value.slice(0, at) + text + input.value.slice(end)).split(/\r\n|\r|\n/);
  input.value = lines.pop();
  for (const line of lines) submit(line);
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (run.state === 'ended') return;
  const line = input.value;
  input.value = '';
  submit(line);
});

input.addEventListener('paste', (event) => {
  const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
  if (!/[\r\n]/.test(text) || run.state === 'ended') return;
  event.preventDefault();
  paste(text);
});

document.addEventListener('keydown', (event) => {
  const copying = event.target === input ? input.selectionStart !== input.selectionEnd
                                         : !document.getSelection().isCollapsed;
  if (event.ctrlKey && !event.altKey && event.key.toLowerCase() === 'c' && run.state === 'working' && !copying) {
    event.preventDefault();
    stop();
  }
});
document.getElementById('stop').addEventListener('click', stop);

// A click on the output (not a selection made there) leaves the keys with the input.
output.addEventListener('mouseup', () => {
  if (document.getSelection().isCollapsed && !input.disabled) input.focus({ preventScroll: true });
});

input.addEventListener('keydown', (event) => {
  if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
    event.preventDefault();
    if (historyIndex === history.length) draft = input.value;
    historyIndex += event.key === 'ArrowUp' ? -1 : 1;
    historyIndex = Math.max(0, Math.min(history.length, historyIndex));
    input.value = historyIndex === history.length ? draft : history[historyIndex];
    input.setSelectionRange(input.value.length, input.value.length);
  } else if (event.ctrlKey && event.key.toLowerCase() === 'd' && input.value === '') {
    event.preventDefault();  // the end of input, as at a terminal
    if (run.state !== 'ended') submit(null);
  }
});

// --- The end of the run ---------------------------------------------------------

function ended(status, crash) {
  if (run.state === 'ended') return;
  showAll();
  run.exitStatus = status;
  setState(run, 'ended');
  input.disabled = true;
  const message = crash !== undefined ? `evolve stopped: ${crash}.` : `evolve has ended (status ${status}).`;
  showEnd(statusLine, message, crash !== undefined, [['Start again', () => location.reload()]]);
}

// --- The program ----------------------------------------------------------------

const seed = new URLSearchParams(location.search).get('seed');

startProgram('evolve', {
  // The statistics file is the page's (programs/evolve_library.js).
  arguments: [...(seed === null ? [] : ['--seed', seed]), '--stats', 'statistics.csv'],
  thisProgram: 'evolve',
  page: { write, readLine, pauseDue, pause },
  onRuntimeInitialized: () => setState(run, 'working'),
  onExit: (status) => ended(status),
  onAbort: (what) => ended(null, what),
});
