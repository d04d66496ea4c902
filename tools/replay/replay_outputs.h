// replay's output files, opened before the run so that a path that cannot
// be written is refused before anything runs, and left as they were then.
#pragma once
#include <cstdio>
#include <string>

struct ReplayOutput {
  const char* option = nullptr;  // "--trace", for messages
  const char* path = nullptr;    // nullptr: not asked for; "-": standard output
  std::FILE* file = nullptr;
  bool created = false;  // the file did not exist before
};

// Opens the output for writing without changing an existing file yet.
// Returns false, with errno telling why, when it cannot be written.
bool open_output(ReplayOutput& output);

// Empties an existing file, once every output is open. False with errno.
bool start_output(ReplayOutput& output);

// Closes an output of a run that is refused, removing the file it created.
void abandon_output(ReplayOutput& output);

// Closes an output after the run. False, with errno, when a write failed;
// the file is then removed as discard_output does.
bool close_output(ReplayOutput& output);

// Closes an output whose writing failed and removes the file, which holds
// only a part of what it was to hold (its earlier contents went when the
// run started). Standard output and files that are not regular ones, such
// as /dev/full, stay. errno is kept.
void discard_output(ReplayOutput& output);

// True when both outputs are one and the same regular file.
bool same_file(const ReplayOutput& a, const ReplayOutput& b);

// "cannot write /whole/path: reason", the reason from error (an errno value).
std::string write_failure(const ReplayOutput& output, int error);
