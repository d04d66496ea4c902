// The gallery of designs installed with the programs (share/arboria/designs),
// which a bare name such as "fern" opens.
#pragma once
#include <string>
#include <vector>

// The installed designs' folder: share/arboria/designs beside the program's
// own bin folder (so a build folder, too, has one), else the one of the
// install prefix the build was made for.
std::string installed_designs_folder();

// The names of the installed designs (their files' names without .ifs), sorted.
std::vector<std::string> installed_design_names();

// The file an argument names: itself when it is a file here or has a '/',
// else the installed design of that name ("fern" or "fern.ifs") when there
// is one, else itself (whose reading then says what is missing).
std::string design_file_path(const std::string& argument);
