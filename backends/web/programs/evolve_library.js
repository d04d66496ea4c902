// evolve's writes on its page: the output goes to the page as with every
// program, and a write may also let the page run for a moment (Asyncify),
// when the page says one is due: GO writes a line every generation, so that
// a long GO shows as it goes, the page stays responsive and its Stop button
// can reach the program.
mergeInto(LibraryManager.library, {
  fd_write__deps: ['$webProgramWrite'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    // Called again as the program wakes: the write is done.
    if (Asyncify.state === Asyncify.State.Rewinding) return Asyncify.handleSleep(function() {});
    var status = webProgramWrite.write(fd, iov, iovcnt, pnum);
    if (webProgramWrite.exiting || !Module['page']['pauseDue']()) return status;
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page']['pause'](function() { wakeUp(status); });
    });
  },
});
