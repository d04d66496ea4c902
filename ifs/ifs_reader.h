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

// A design of the file that cannot be used, such as a three-dimensional one:
// it is passed over, and the others are read.
struct SkippedDesign {
  std::string name;
  int line = 0;        // where the reason shows
  std::string reason;  // "three-dimensional maps (13 numbers) are not supported"
};

// Reads every design of the text, passing over (into skipped) those it
// cannot use. On the first fault returns false with the line and what is
// wrong, and so when every design was passed over (with the first one's
// reason); designs is then unspecified.
bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs,
              std::vector<SkippedDesign>& skipped, IfsError& error);
// The same, for a caller that only wants the designs it can use.
bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs, IfsError& error);
