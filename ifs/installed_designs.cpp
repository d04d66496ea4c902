// Finding the installed designs.
#include "ifs/installed_designs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace {

// Turns a bare design name into a file path and lists the names a gallery folder holds. Both tasks
// ask installed_designs_folder, which prefers the folder found from the running program over the
// compiled-in one. Nothing is cached, and failures stay quiet: an unreadable folder gives an empty
// list, an unknown name comes back unchanged.
constexpr char gallery_below_prefix[] = "share/arboria/designs";
constexpr char design_extension[] = ".ifs";

bool is_file(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool is_folder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder above the one that holds the running program, "" when it cannot be told.
std::string program_prefix() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  // readlink writes no terminating null, so the returned length marks the end.
  std::string exe(path, static_cast<size_t>(length));
  // "/opt/a/bin/draw" is cut to "/opt/a/bin", then to "/opt/a".
  for (int up = 0; up < 2; ++up) {
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return "";
    exe.resize(slash);
  }
  return exe;
}

}  // namespace

std::string installed_designs_folder() {
  const std::string beside = program_prefix() + "/" + gallery_below_prefix;
  if (is_folder(beside)) return beside;
  return ARBORIA_DESIGNS_FOLDER;
}

std::vector<std::string> installed_design_names() {
  std::vector<std::string> names;
  DIR* folder = opendir(installed_designs_folder().c_str());
  if (folder == nullptr) return names;
  const std::string extension = design_extension;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() > extension.size() && name.ends_with(extension) && name[0] != '.') {
      names.push_back(name.substr(0, name.size() - extension.size()));
    }
  }
  closedir(folder);
  // readdir promises no order; this sorts by character code, capitals before small letters.
  std::sort(names.begin(), names.end());
  return names;
}

std::string design_file_path(const std::string& argument) {
  // A file here wins over an installed design of the same name.
  if (argument.empty() || is_file(argument) || argument.find('/') != std::string::npos) {
    return argument;
  }
  // "fern" or "fern.ifs", as the manual pages write it.
  const std::string folder = installed_designs_folder() + "/";
  // "fern.ifs" matches as it stands; "fern" matches once the extension is added.
  for (const std::string& installed :
       {folder + argument, folder + argument + design_extension}) {
    if (is_file(installed)) return installed;
  }
  return argument;
}
