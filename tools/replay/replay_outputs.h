// replay's output files, opened before the run so that a path that cannot
// be written is refused before anything runs, and left as they were then.
// A regular file is written under a temporary name beside it and renamed
// over it only when whole, so that a failed run leaves the old file as it
// was.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <string>

struct ReplayOutput {
  const char* option = nullptr;  // "--trace", for messages
  const char* path = nullptr;    // nullptr: not asked for; "-": standard output
  std::FILE* file = nullptr;     // what is written: the temporary file, or the output itself
  int named = -1;               // the regular file at path, kept open while its stand-in is written
  std::string temp_path = {};   // the stand-in beside it, once started
  std::string final_path = {};  // the file the stand-in is renamed to (path, links followed)
  bool created = false;         // the file did not exist before
};

// Opens the output for writing without changing an existing file. Returns
// false, with errno telling why, when it cannot be written.
bool open_output(ReplayOutput& output);

// Makes the temporary file of a regular output, once every output is open
// and none is refused. False with errno.
bool start_output(ReplayOutput& output);

// Closes an output of a run that is refused, removing the file it created.
void abandon_output(ReplayOutput& output);

// Closes an output after the run and puts a regular file in place. False,
// with errno, when a write failed; nothing is then put in place, as
// discard_output does.
bool close_output(ReplayOutput& output);

// Closes an output whose writing failed: the temporary file goes, and the
// file at path stays as it was before the run (a file the run created
// goes). Standard output and files that are not regular ones, such as
// /dev/full, are written directly and stay. errno is kept.
void discard_output(ReplayOutput& output);

// True when both outputs are one and the same file.
bool same_file(const ReplayOutput& a, const ReplayOutput& b);

// True when the output is the file that status describes.
bool is_file(const ReplayOutput& output, const struct stat& status);

// "cannot write /whole/path: reason", the reason from error (an errno value)
// or in words.
std::string write_failure(const ReplayOutput& output, int error);
std::string write_failure(const ReplayOutput& output, const std::string& reason);
