// The design file, read whole before anything else is done, and where it
// lies on disk, so that the picture is never written over it.
#pragma once
#include <sys/types.h>

#include <string>

// A file by its place on disk, whatever the path that names it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

struct DesignFile {
  std::string text;
  FileIdentity identity;
};

// Reads the whole file at path. "" when it is read, else why not.
std::string read_design_file(const char* path, DesignFile& file);
