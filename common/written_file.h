// Closing a file that was written, with the reason when a write failed.
#pragma once
#include <cstdio>

// Flushes and closes file. 0 when every write reached it, else why not: an
// errno value, EIO where the failure left none (a write that failed earlier
// may have left no reason that can be trusted). A file system may report a
// failed write only when the file is closed, so that counts too.
int close_written_file(std::FILE* file);
