// The imports of the browser backend (web_page.h), each handed over to
// Module.page, which the page's script sets up. The two that wait put the
// program to sleep through Asyncify and wake it when the page calls back.
mergeInto(LibraryManager.library, {
  // A message to oneself runs as soon as the page is free; a zero timeout
  // would be stretched to 4 ms once timeouts nest, many times a second.
  $webPageYield: {
    channel: null,
    wake: null,
    start: 0,
    run: function(wakeUp) {
      if (!webPageYield.channel) {
        webPageYield.channel = new MessageChannel();
        webPageYield.channel.port1.onmessage = function() {
          var wake = webPageYield.wake;
          webPageYield.wake = null;
          Module['page']['yielded'](performance.now() - webPageYield.start);
          wake();
        };
      }
      webPageYield.start = performance.now();
      webPageYield.wake = wakeUp;
      webPageYield.channel.port2.postMessage(0);
    },
  },

  web_page_open_screen: function() { Module['page']['openScreen'](); },
  web_page_close_screen: function() { Module['page']['closeScreen'](); },
  web_page_show: function(rgba, first, count) {
    Module['page']['show'](HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), first, count);
  },
  web_page_wait_for_key: function() {
    return Asyncify.handleSleep(function(wakeUp) { Module['page']['waitForKey'](wakeUp); });
  },
  web_page_yield__deps: ['$webPageYield'],
  web_page_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) { webPageYield.run(wakeUp); });
  },
  web_page_next_key: function(scancode, modifiers, text, textSize) {
    var key = Module['page']['nextKey']();
    if (!key) return 0;
    HEAP32[scancode >> 2] = key.scancode;
    HEAP32[modifiers >> 2] = key.modifiers;
    stringToUTF8(key.text, text, textSize);
    return 1;
  },
  web_page_input_kind: function() { return Module['page']['inputKind'](); },
  web_page_next_pointer: function(values) {
    var pointer = Module['page']['nextPointer']();
    for (var i = 0; i < pointer.length; i++) HEAPF64[(values >> 3) + i] = pointer[i];
  },
  web_page_set_cursor: function(cursor) { Module['page']['setCursor'](cursor); },
  web_page_beep: function() { Module['page']['beep'](); },
  web_page_toggle_fullscreen: function() { Module['page']['toggleFullscreen'](); },
  web_page_save_picture: function() { Module['page']['savePicture'](); },

  web_page_session_text__deps: ['malloc'],
  // The page gives a text (UTF-8 here) or bytes (a Uint8Array, as they are).
  web_page_session_text: function(which, length) {
    var text = Module['page']['sessionText'](which);
    if (text === null) return 0;
    // The browser's own encoder: a kept session may be megabytes long.
    var bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    var size = bytes.length;
    var copy = _malloc(size + 1);
    HEAPU8.set(bytes, copy);
    HEAPU8[copy + size] = 0;
    HEAP32[length >> 2] = size;  // a zero byte in the text is text too
    return copy;
  },
  web_page_session_done: function(which, error) {
    Module['page']['sessionDone'](which, error ? UTF8ToString(error) : null);
  },
  web_page_session_keep: function(text) { Module['page']['sessionKeep'](UTF8ToString(text)); },
  web_page_session_keep_given: function() { Module['page']['sessionKeepGiven'](); },
  web_page_session_append: function(line) { Module['page']['sessionAppend'](UTF8ToString(line)); },
  web_page_resuming: function(resuming) { Module['page']['resuming'](resuming !== 0); },
  web_page_state: function(state, hasStep) {
    Module['page']['state'](UTF8ToString(state), hasStep !== 0);
  },
});
