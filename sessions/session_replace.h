// A session file rewritten whole, as undo and redo leave it: so that a crash
// at any moment leaves either the old file or the new one, and so that the
// file stays locked against another designer throughout.
#pragma once
#include <string>

// Replaces the file at path, which fd holds open and locked, by one holding
// text: written into a new file beside it, flushed to the disk, locked and
// then renamed over it, with the old file's permissions. Returns the new
// file open for appending, locked, and closes fd; or -1 with errno set,
// the old file then as it was and fd still open.
int replace_session_file(int fd, const std::string& path, const std::string& text);
