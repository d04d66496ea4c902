// What every program of the site shares with its page.
//
// Standard output and error go to the page byte for byte, as written:
// Module.page.write(fd, bytes) gets every write, without the splitting into
// lines and the UTF-8 decoding of the default console output.
//
// The end of the run: once main has slept (Asyncify), its return no longer
// reaches the code that started it, so the status it returns is taken here
// and the program exits with it, as exit() would have made it.
mergeInto(LibraryManager.library, {
  $webProgramEnd__postset:
      'addOnPostRun(function() {' +
      '  if (Asyncify.currData) Asyncify.whenDone().then(function(status) { exit(status); });' +
      '});',
  $webProgramEnd: {},

  // Replaces the default's, which also prints what it keeps of a line: here
  // nothing is kept, and C's own buffers are all there is to flush. From
  // then on the program is ending: a write must not sleep.
  $flush_NO_FILESYSTEM__deps: ['$webProgramWrite'],
  $flush_NO_FILESYSTEM: function() {
    webProgramWrite.exiting = true;
    if (typeof ___stdio_exit == 'function') ___stdio_exit();
  },

  $webProgramWrite__deps: ['$flush_NO_FILESYSTEM', '$webProgramEnd'],
  $webProgramWrite: {
    exiting: false,
    write: function(fd, iov, iovcnt, pnum) {
      var written = 0;
      for (var i = 0; i < iovcnt; i++) {
        var ptr = HEAP32[(iov + i * 8) >> 2];
        var len = HEAP32[(iov + i * 8 + 4) >> 2];
        if (len > 0) Module['page']['write'](fd, HEAPU8.slice(ptr, ptr + len));
        written += len;
      }
      HEAP32[pnum >> 2] = written;
      return 0;
    },
  },

  fd_write__deps: ['$webProgramWrite'],
  fd_write: function(fd, iov, iovcnt, pnum) { return webProgramWrite.write(fd, iov, iovcnt, pnum); },
});
