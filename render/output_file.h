// The picture file: written under a temporary name in the output's own
// folder, made with O_EXCL, and renamed to the output only when it is
// whole, so that a stopped or failed run leaves nothing behind.
#pragma once
#include <cstdio>
#include <string>

#include "ifs/design_file.h"

struct OutputFile {
  std::string path;       // where the picture goes
  std::string temp_path;  // what is written meanwhile
  std::FILE* file = nullptr;
};

// Standard output for "-", written as it comes. Otherwise makes a new temporary file beside path,
// or beside the file it names when it is a symbolic link. "" when it is made, else the message that
// says why not: path names a folder, a file that is not a regular one (a device or a FIFO, which
// the rename would replace), or the design file being read.
std::string open_output_file(const std::string& path, const FileIdentity& design_file,
                             OutputFile& output);

// Closes the file and renames it to the output. False, with errno, when
// either fails; the temporary file is then gone.
bool commit_output_file(OutputFile& output);

// Closes the file and removes it; errno is kept.
void discard_output_file(OutputFile& output);

// "cannot write /whole/path: reason", the reason in words or from error (an errno value).
std::string output_failure(const std::string& path, const std::string& reason);
std::string output_failure(const std::string& path, int error);
