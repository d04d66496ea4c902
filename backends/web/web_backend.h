// The browser backend: the in-memory screen shown on the page's canvas, the
// keys pressed on the page fed to the key queue, the beep through the page's
// sound. The programs of the site install it at start.
#pragma once

enum class WebSession {
  none,  // the triangle: nothing to keep
  kept,  // the designer: every key taken is kept, and a reload goes on with them
};

// Makes the browser backend current (through set_backend).
void install_web_backend(WebSession session);
