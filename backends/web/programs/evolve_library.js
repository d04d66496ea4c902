// evolve's writes on its page: the output goes to the page as with every
// program, and a write may also let the page run for a moment (Asyncify),
// when the page says one is due: GO writes a line every generation, so that
// a long GO shows as it goes, the page stays responsive and its Stop button
// can reach the program.
//
// The page asks for --stats with the one file it knows (the statistics
// file, which the page keeps: its writes come here, on its own descriptor).
// Its rows are written out as each next generation begins, so that the
// page's plot grows a row a generation.
mergeInto(LibraryManager.library, {
  $webStatistics: { name: 'statistics.csv', fd: 3 },

  __syscall_open__deps: ['$webStatistics'],
  __syscall_open: function(path, flags, varargs) {
    return UTF8ToString(path) === webStatistics.name ? webStatistics.fd : -{{{ cDefine('ENOENT') }}};
  },

  fd_write__deps: ['$webProgramWrite', '$webStatistics'],
  fd_write: function(fd, iov, iovcnt, pnum) {
    // Called again as the program wakes: the write is done.
    if (Asyncify.state === Asyncify.State.Rewinding) return Asyncify.handleSleep(function() {});
    var status = webProgramWrite.write(fd, iov, iovcnt, pnum);
    if (fd === webStatistics.fd) return status;
    if (fd === 1 && !webProgramWrite.exiting) _web_write_statistics();
    if (webProgramWrite.exiting || !Module['page']['pauseDue']()) return status;
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page']['pause'](function() { wakeUp(status); });
    });
  },
});
