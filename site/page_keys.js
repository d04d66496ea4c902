// Key events as the browser backend takes them: the key's position as the
// desktop window's key map numbers it, the modifiers, and the text the key
// types on the visitor's layout (backends/web/web_keys.h makes the codes).

// event.code to SDL's scancode, which is USB's.
const scancodes = (() => {
  const table = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72,
    Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79,
    ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83, NumpadDivide: 84,
    NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88, Numpad0: 98,
    NumpadDecimal: 99, IntlBackslash: 100,
  };
  for (let i = 0; i < 26; i++) table['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; i++) table['Digit' + i] = 29 + i;
  table.Digit0 = 39;
  for (let i = 1; i <= 12; i++) table['F' + i] = 57 + i;
  for (let i = 1; i <= 9; i++) table['Numpad' + i] = 88 + i;
  return table;
})();

// As backends/web/web_page.h has them.
const modifierBits = { shift: 1, ctrl: 2, alt: 4, capsLock: 8, numLock: 16 };

// { scancode, modifiers, text } for the program, or null for a key it does
// not know. AltGr is neither Ctrl nor Alt: it only types.
export function pageKey(event) {
  const scancode = scancodes[event.code];
  if (scancode === undefined) return null;
  const altGraph = event.getModifierState('AltGraph');
  let modifiers = 0;
  if (event.shiftKey) modifiers |= modifierBits.shift;
  if (event.ctrlKey && !altGraph) modifiers |= modifierBits.ctrl;
  if (event.altKey && !altGraph) modifiers |= modifierBits.alt;
  if (event.getModifierState('CapsLock')) modifiers |= modifierBits.capsLock;
  if (event.getModifierState('NumLock')) modifiers |= modifierBits.numLock;
  const text = [...event.key].length === 1 ? event.key : '';  // "Dead", "Shift" type nothing
  return { scancode, modifiers, text };
}

// The browser keeps its own shortcuts (Ctrl, Alt or Cmd with a key, the
// function keys) but Ctrl+F5, which saves the picture, and Alt+Enter, full
// screen, as in the desktop's window; with any other key the page does
// nothing of its own: Tab does not move the focus, the arrows and Space do
// not scroll, Backspace does not go back.
export function browserKeepsKey(event) {
  if (event.ctrlKey && event.code === 'F5') return false;
  // Undo and redo are the designer's (the triangle takes them as keys).
  if (event.ctrlKey && !event.altKey && ['z', 'y'].includes(event.key.toLowerCase())) return false;
  const altGraph = event.getModifierState('AltGraph');
  if (event.altKey && !altGraph && event.code !== 'Enter' && event.code !== 'NumpadEnter') return true;
  return event.metaKey || (event.ctrlKey && !altGraph) || /^F[0-9]+$/.test(event.code);
}

// Alt with the letter of one of the page's access keys (accesskey="x")
// presses that button, in every browser alike (their own modifiers for
// access keys differ), and is not the program's; Alt+K goes to the list of
// kept designs.
export function pageAccessKey(event) {
  if (!event.altKey || event.ctrlKey || event.getModifierState('AltGraph') || !/^Key[A-Z]$/.test(event.code)) {
    return false;
  }
  const letter = event.code.slice(3).toLowerCase();
  if (letter === 'k') {
    const first = document.querySelector('#design-list button');
    if (!first) return false;
    event.preventDefault();
    first.focus();
    return true;
  }
  const control = document.querySelector(`[accesskey="${letter}"]`);
  if (control === null || control.disabled) return false;
  event.preventDefault();
  control.click();
  return true;
}

// The key the on-screen strip's button types: its position (event.code's
// name), the text it types, and Shift or Ctrl held with it.
export function stripKey(code, text, shift, ctrl) {
  const modifiers = (shift ? modifierBits.shift : 0) | (ctrl ? modifierBits.ctrl : 0);
  return { scancode: scancodes[code], modifiers, text };
}
