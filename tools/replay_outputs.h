// replay's output files, opened before the run so that a path that cannot
// be written is refused before anything runs, and left as they were then.
#pragma once
#include <cstdio>
#include <string>

struct ReplayOutput {
  const char* path = nullptr;  // nullptr: not asked for; "-": standard output
  std::FILE* file = nullptr;
  bool created = false;        // the file did not exist before
};

// Opens the output for writing without changing an existing file yet.
// Returns false, with errno telling why, when it cannot be written.
bool open_output(ReplayOutput& output);

// Empties an existing file, once every output is open. False with errno.
bool start_output(ReplayOutput& output);

// Closes an output of a run that is refused, removing the file it created.
void abandon_output(ReplayOutput& output);

// Closes an output after the run. False, with errno, when a write failed.
bool close_output(ReplayOutput& output);

// True when both outputs are one and the same regular file.
bool same_file(const ReplayOutput& a, const ReplayOutput& b);

// "cannot write PATH: reason" from errno.
std::string write_failure(const ReplayOutput& output);
