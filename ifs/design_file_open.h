// A design file opened for the designer, as replay, the window and the page
// do it: read, its design chosen and made the designer's.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ifs/open_design.h"

struct OpenedFile {
  OpenedDesign opened;
  // The chosen design alone as an IFS text of printable ASCII, which a
  // session keeps so that it needs the file no more: opening it gives the
  // same design.
  std::string design_text;
  std::string design_name;
  // For the user: which other designs the file holds, and the notes of the
  // opening.
  std::vector<std::string> notes;
};

// Opens the design called name (nullptr: the first) of the IFS text, read
// from the file called file_name. "" when it opened, else the one line of
// the refusal: "FILE:LINE: reason", or "FILE: reason" for the whole file.
std::string open_design_text(std::string_view text, std::string_view file_name, const char* name,
                             OpenedFile& file);

// The same for the file argument names: a path, or an installed design's
// name alone ("fern").
std::string open_design_file(const std::string& argument, const char* name, OpenedFile& file);

// Opens the design a session starts from (the text of its design lines) and
// makes it this run's. "" when it did, else the refusal, as above.
std::string start_with_session_design(std::string_view design_text, std::string_view session_name);
