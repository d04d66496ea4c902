// The mouse and the fingers on the canvas as the browser backend takes them
// (backends/web/web_page.h): the action, where in pixels of the 640 x 480
// screen, the button, the modifiers, the wheel's notches and the touch. The
// program's hook turns them into keys, as the desktop window's does.

// PointerAction, in its order.
const action = { press: 0, move: 1, release: 2, wheel: 3, touchDown: 4, touchMove: 5, touchUp: 6 };
// PointerCursor to the canvas's cursor.
const cursors = ['default', 'pointer', 'move'];
// A wheel's notch: 100 pixels in Chromium, 3 lines in Firefox, or a page.
const notchSizes = [100, 3, 1];

export function cursorStyle(cursor) {
  return cursors[cursor] || 'default';
}

// Starts sending the pointer events of the canvases (the screen's own and
// its enlargement, one of them shown) to send(values, isMove), where a move
// may take the place of the move queued before it. Places are taken through
// the canvas shown, whatever its size.
export function startPointer(canvases, send) {
  const spot = (clientX, clientY) => {
    const r = (canvases.find((c) => !c.hidden) || canvases[0]).getBoundingClientRect();
    if (r.width === 0 || r.height === 0) return [-1, -1];
    return [((clientX - r.left) * 640) / r.width, ((clientY - r.top) * 480) / r.height];
  };
  const modifiers = (e) => (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
  // Left 0, middle 1, right 2, as PointerButton has them.
  const button = (e) => (e.button >= 0 && e.button <= 2 ? e.button : 1);
  let held = false;  // a button went down on the canvas: its moves go on beyond it

  const onMouseDown = (e) => {
    e.preventDefault();
    e.currentTarget.focus({ preventScroll: true });  // the keys come back to the program
    held = true;
    send([action.press, ...spot(e.clientX, e.clientY), button(e), modifiers(e), 0, 0], false);
  };
  document.addEventListener('mousemove', (e) => {
    if (!held && !canvases.includes(e.target)) return;
    send([action.move, ...spot(e.clientX, e.clientY), 0, modifiers(e), 0, 0], true);
  });
  document.addEventListener('mouseup', (e) => {
    if (!held) return;
    held = e.buttons !== 0;
    send([action.release, ...spot(e.clientX, e.clientY), button(e), modifiers(e), 0, 0], false);
  });

  // Whole notches; what is left of a small turn (a touchpad's) waits for more.
  let wheelRest = 0;
  const onWheel = (e) => {
    e.preventDefault();  // no scrolling, no zoom with Ctrl
    let delta = e.deltaY;
    if (delta === 0 && e.shiftKey) delta = e.deltaX;  // Shift turns some wheels sideways
    wheelRest += -delta / (notchSizes[e.deltaMode] || 100);
    const notches = Math.trunc(wheelRest);
    if (notches === 0) return;
    wheelRest -= notches;
    send([action.wheel, ...spot(e.clientX, e.clientY), 0, modifiers(e), notches, 0], false);
  };

  const touches = [['touchstart', action.touchDown], ['touchmove', action.touchMove],
                   ['touchend', action.touchUp], ['touchcancel', action.touchUp]];
  const onTouch = (touchAction) => (e) => {
    e.preventDefault();  // no mouse events made up from it, no scrolling or zoom
    for (const touch of e.changedTouches) {
      send([touchAction, ...spot(touch.clientX, touch.clientY), 0, 0, 0, touch.identifier],
           touchAction === action.touchMove);
    }
  };

  for (const canvas of canvases) {
    canvas.addEventListener('mousedown', onMouseDown);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', onWheel, { passive: false });
    for (const [type, touchAction] of touches) canvas.addEventListener(type, onTouch(touchAction), { passive: false });
  }
}
