// Which design of a file a program takes, and the listing of a file's
// designs: the same for render, the designer and replay.
#pragma once
#include <string>
#include <vector>

#include "ifs/ifs_reader.h"

// The design named name, or without a name the first one that can be used.
// nullptr when there is no such design, with error saying why: a skipped
// design's own reason and line, or "no design named 'b' (it holds a, c)".
const IfsDesign* choose_ifs_design(const std::vector<IfsDesign>& designs,
                                   const std::vector<SkippedDesign>& skipped, const char* name,
                                   IfsError& error);

// One line for each design in the file's order: its name, and for one that
// was passed over "NAME (skipped: REASON)".
std::string ifs_listing(const std::vector<IfsDesign>& designs,
                        const std::vector<SkippedDesign>& skipped);

// The names of the other designs of the file, for "it also holds ...": ""
// when it holds only the one.
std::string other_designs(const std::vector<IfsDesign>& designs,
                          const std::vector<SkippedDesign>& skipped, const IfsDesign& chosen);
