// Reading the common IFS text format (ifs/ifs_format.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ifs/ifs_format.h"

struct IfsError {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

// Reads every design of the text. On the first fault returns false with the
// line and what is wrong; designs is then unspecified.
bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs, IfsError& error);
