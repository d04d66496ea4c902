// What every page of the site does around its program: starting its
// script, waking it from a wait, and telling of its end.
import './page_offline.js';

// exit() throws out of the program's code to end it: no error.
export function isExit(error) {
  return Boolean(error) && error.name === 'ExitStatus';
}

// Runs the program on from where it waited, until it waits again or ends.
export function resume(wakeUp) {
  try {
    wakeUp();
  } catch (error) {
    if (!isExit(error)) throw error;
  }
}

window.addEventListener('error', (event) => {
  if (isExit(event.error)) event.preventDefault();
});
window.addEventListener('unhandledrejection', (event) => {
  if (isExit(event.reason)) event.preventDefault();
});

// Sets state in run (what the tests look at) and on the body (for the style).
export function setState(run, state) {
  run.state = state;
  document.body.dataset.state = state;
}

// The status line after the run: the message and a button for each of
// actions ([text, onClick]), the first with the focus.
export function showEnd(statusLine, message, isProblem, actions) {
  statusLine.classList.toggle('problem', isProblem);
  statusLine.textContent = message;
  actions.forEach(([text, onClick], i) => {
    const button = document.createElement('button');
    button.textContent = text;
    button.addEventListener('click', onClick);
    statusLine.append(' ', button);
    if (i === 0) button.focus();
  });
}

// Without WebAssembly no program runs: the page says so in plain words
// (true) and starts nothing.
export function noWebAssembly(statusLine, run) {
  if (typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function') return false;
  setState(run, 'ended');
  showEnd(statusLine, 'This browser runs no WebAssembly, which the program needs: use a current ' +
          'browser, or allow WebAssembly for this site where a setting or an extension turns it off.',
          true, []);
  return true;
}

// Why a program did not start, in plain words, from what Emscripten says.
export function startProblem(what) {
  const text = String(what);
  if (/wasm|fetch|NetworkError|Failed to fetch/i.test(text)) {
    const name = `${document.body.dataset.program}.wasm`;
    return `The program could not be loaded: ${name} did not come from the server. ` +
           'Check the connection and try again; if it goes on, the site is incomplete.';
  }
  return `The program could not start (${text}). Try again, or reload the page.`;
}

// Starts PROGRAM.js with module (Module, which it reads at its start).
export function startProgram(name, module) {
  window.Module = module;
  const script = document.createElement('script');
  script.src = `${name}.js`;
  document.body.appendChild(script);
}

export function timeStamp() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
}

export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A button whose click does action and gives the keys back to the program.
export function button(id, action) {
  const element = document.getElementById(id);
  if (!element) return;
  element.addEventListener('click', () => {
    element.blur();
    action();
  });
}
