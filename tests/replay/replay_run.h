// replay run as users and scripts run it, and what it leaves behind.
#pragma once
#include <png.h>
#include <sys/resource.h>

#include <array>
#include <string>
#include <vector>

struct Result {
  int status = -1;
  std::string output;  // standard output and standard error together
};

struct Streams {
  int status = -1;
  std::string out;
  std::string err;
};

// A shell command line, its standard output read back.
Result run_shell(const std::string& command);
// replay with arguments (shell words), both outputs together.
Result run(const std::string& arguments);
// The same, standard output and standard error apart.
Streams run_apart(const std::string& arguments);
// replay run with arguments directly, with one resource limit (setrlimit)
// and SIGXFSZ ignored, so that a write past a file size limit fails as a
// write to a full disk does.
Streams run_limited(const std::vector<std::string>& arguments, int resource, rlim_t limit);

// A path of this test process's own in the temporary folder.
std::string temp_path(const std::string& name);
bool exists(const std::string& path);

struct Picture {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;
  std::array<int, 3> at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool read_png(const std::string& path, Picture& picture);
