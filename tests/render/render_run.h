// render and replay run as a user runs them, each in a folder of the test's
// own, and what they leave there.
#pragma once
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// A fresh folder under the temporary folder, removed with all it holds.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file of the folder and returns its path.
  std::string write(const std::string& name, const std::string& text) const;
  // The names of the files in it, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// render with arguments, started in folder.
ChildRun run_render(const RunFolder& folder, const std::vector<std::string>& arguments);
// The render program at path (a copy elsewhere) with arguments, started in folder.
ChildRun run_render_at(const std::string& program, const RunFolder& folder,
                       const std::vector<std::string>& arguments);
// replay with arguments, started in folder.
ChildRun run_replay(const RunFolder& folder, const std::vector<std::string>& arguments);

// The whole file, "" when it cannot be read.
std::string file_text(const std::string& path);
