// A design of an IFS file as the designer opens it: an exported one exactly
// as the exporting session left it, any other made into parts that fill the
// editing area.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "designer/design.h"
#include "ifs/ifs_format.h"

// The editing area left of the menu panel on the designer's 640 x 480
// screen, and the margin a foreign design keeps inside it.
constexpr int editing_area_width = 640 - 128;
constexpr int editing_area_height = 480;
constexpr int editing_area_margin = 20;
// Of a foreign design's attractor, for the box that places it.
constexpr uint64_t open_bounds_seed = 1;

struct OpenedDesign {
  Design design;  // its matrices as start-up derives them from the parts
  std::array<uint32_t, ifs_palette_size> palette = {};
  int16_t menu_row = 0;
  // What the opening chose for the file, one sentence each: an axis that
  // collapses or was cut to the designer's limit.
  std::vector<std::string> notes;
};

// Opens design (read from the file called file_name, for the messages).
// "" when it opened, else why not: "the designer holds at most 19 parts;
// big.ifs has 23 maps".
std::string open_ifs_design(const IfsDesign& file, std::string_view file_name,
                            OpenedDesign& opened);

// Makes the opened design the one this run starts with: the design, its
// palette and the menu row.
void start_with(const OpenedDesign& opened);
