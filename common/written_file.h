// Closing a file that was written, with the reason when a write failed.
#pragma once
#include <cstdio>
#include <string>

// Flushes and closes file. 0 when every write reached it, else why not: an
// errno value, EIO where the failure left none (a write that failed earlier
// may have left no reason that can be trusted). A file system may report a
// failed write only when the file is closed, so that counts too.
int close_written_file(std::FILE* file);

// Makes a new file, mode 0666 less the umask, for writing under a hidden
// name beside path (".NAME.PID-N.tmp" in its folder), to be renamed to path
// once whole. The descriptor, with the name in *temp_path, or -1 with errno.
int create_file_beside(const std::string& path, std::string* temp_path);
