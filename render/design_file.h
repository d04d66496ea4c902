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

// The folder of the installed designs, found from the running program:
// PREFIX/bin/arboria-render reads PREFIX/share/arboria/designs. "" when the
// program's own path cannot be known.
std::string installed_designs_folder();

// The file a name on the command line stands for: the name itself, or,
// for a bare name (no '/') that names no file here, the installed design
// of that name where there is one.
std::string design_file_path(const char* name);
