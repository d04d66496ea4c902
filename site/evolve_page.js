// evolve's page, a terminal: standard output and standard error in one
// scrolling <pre>, errors in their own colour, lines typed into the input
// with a history on Up and Down. ?seed=N seeds the run as --seed N does.
// evolve.js reads its lines and writes its output through Module.page.
import { setState, showEnd, startProgram } from './page_run.js';

const output = document.getElementById('output');
const input = document.getElementById('line');
const form = document.getElementById('prompt-line');
const statusLine = document.getElementById('status');

const written = { 1: [], 2: [] };  // every byte, as the program wrote it

function base64(bytes) {
  let text = '';
  for (const b of bytes) text += String.fromCharCode(b);
  return btoa(text);
}

// What the tests look at: loading, working, waiting (for a line) or ended,
// how many lines the program has asked for, and each stream's bytes (base64).
const run = {
  state: 'loading',
  reads: 0,
  exitStatus: null,
  get stdout() { return base64(written[1]); },
  get stderr() { return base64(written[2]); },
};
window.arboria = run;

// --- Output -------------------------------------------------------------------

const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
const streamClass = { 1: 'stdout', 2: 'stderr' };

function append(text, className) {
  if (text === '') return;
  const last = output.lastChild;
  if (last && last.className === className) {
    last.textContent += text;
  } else {
    const span = document.createElement('span');
    span.className = className;
    span.textContent = text;
    output.appendChild(span);
  }
  output.scrollTop = output.scrollHeight;
}

function write(fd, bytes) {
  if (!written[fd]) return;
  for (const b of bytes) written[fd].push(b);
  append(decoders[fd].decode(bytes, { stream: true }), streamClass[fd]);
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
  if (typedLines.length > 0) return Promise.resolve(typedLines.shift());
  setState(run, 'waiting');
  input.focus();
  return new Promise((resolve) => { lineWaiter = resolve; });
}

form.addEventListener('submit', (event) => {
  event.preventDefault();
  if (run.state === 'ended') return;
  const line = input.value;
  input.value = '';
  submit(line);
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
  run.exitStatus = status;
  setState(run, 'ended');
  input.disabled = true;
  const message = crash !== undefined ? `evolve stopped: ${crash}.` : `evolve has ended (status ${status}).`;
  showEnd(statusLine, message, crash !== undefined, [['Start again', () => location.reload()]]);
}

// --- The program ----------------------------------------------------------------

const seed = new URLSearchParams(location.search).get('seed');

startProgram('evolve', {
  arguments: seed === null ? [] : ['--seed', seed],
  thisProgram: 'evolve',
  page: { write, readLine },
  onRuntimeInitialized: () => setState(run, 'working'),
  onExit: (status) => ended(status),
  onAbort: (what) => ended(null, what),
});
