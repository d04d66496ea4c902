// The picture file: written under a temporary name in the output's own
// folder, made with O_EXCL, and renamed to the output only when it is
// whole, so that a stopped or failed run leaves nothing behind.
#pragma once
#include <cstdio>
#include <string>

struct OutputFile {
  std::string path;       // where the picture goes
  std::string temp_path;  // what is written meanwhile
  std::FILE* file = nullptr;
};

// Makes a new temporary file beside path. False, with errno telling why, when
// it cannot be made or path names a folder.
bool open_output_file(const std::string& path, OutputFile& output);

// Closes the file and renames it to the output. False, with errno, when
// either fails; the temporary file is then gone.
bool commit_output_file(OutputFile& output);

// Closes the file and removes it; errno is kept.
void discard_output_file(OutputFile& output);

// "cannot write /whole/path: reason", the reason from error (an errno value).
std::string output_failure(const std::string& path, int error);
