// Child processes in a folder of their own.
#include "tests/render/render_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

RunFolder::RunFolder() {
  std::string name = (std::filesystem::temp_directory_path() / "render_test.XXXXXX").string();
  // mkdtemp fills in the X's within name itself. If it fails, path_ stays empty, which the
  // destructor checks.
  if (mkdtemp(name.data()) != nullptr) path_ = name;
}

RunFolder::~RunFolder() {
  // Taking an error code keeps remove_all from throwing out of a destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string RunFolder::write(const std::string& name, const std::string& text) const {
  const std::string path = *this / name;
  // The unnamed stream is flushed and closed at the end of this statement, so a program started
  // next reads the whole file.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> RunFolder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order; sorting lets tests compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

ChildRun run_in(const char* program, const std::string& name, const RunFolder& folder,
                const std::vector<std::string>& arguments) {
  const std::string where = folder.path();
  return run_child(program, name, arguments, "", [where] {
    // Relative arguments are looked up from this folder, so going on after a failed chdir would
    // test the wrong files.
    if (chdir(where.c_str()) != 0) _exit(126);
  });
}

}  // namespace

ChildRun run_render(const RunFolder& folder, const std::vector<std::string>& arguments) {
  return run_in(RENDER_PATH, "render", folder, arguments);
}

ChildRun run_render_at(const std::string& program, const RunFolder& folder,
                       const std::vector<std::string>& arguments) {
  return run_in(program.c_str(), "render", folder, arguments);
}

ChildRun run_replay(const RunFolder& folder, const std::vector<std::string>& arguments) {
  return run_in(REPLAY_PATH, "replay", folder, arguments);
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // An empty file sets the fail bit of text, but str() still gives "".
  text << file.rdbuf();
  return text.str();
}
