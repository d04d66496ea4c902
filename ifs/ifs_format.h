// The common IFS text format as read into memory: designs written as
// `NAME { a b c d e f p ... }`, `;` comments, and the `; arboria` lines with
// which replay keeps the designer's view and colours.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/memory_screen.h"

// The `; arboria` lines hold the designer's look: the screen's palette and
// each part's colour at each of the designer's levels (ifs/design_ifs.cpp
// holds the two to the same count).
constexpr int ifs_palette_size = screen_color_count;
constexpr int ifs_color_levels = 6;
// The most maps a design may have: each gets its own place on the colour ramp.
constexpr size_t max_ifs_maps = 255;
// The most vertices of an exported seed polygon, as the designer holds them.
constexpr size_t max_ifs_points = 19;

// One map x' = a x + b y + e, y' = c x + d y + f, chosen with probability p.
struct IfsMap {
  std::array<double, 6> coefficients = {};  // a b c d e f
  std::array<float, 6> single = {};         // the same read as floats, as the designer holds them
  double probability = 0;
  float single_probability = 0;
  int line = 0;
};

// What replay writes beside the maps of an exported design.
struct DesignerLook {
  std::array<float, 6> base = {};  // the base part: a b c d e f
  float aspect = 1;
  int level_count = 0;
  std::array<std::array<uint8_t, 3>, ifs_palette_size> palette = {};  // 6-bit components
  // colors[i] belongs to map i (part i + 1): its palette index at each level.
  std::vector<std::array<int16_t, ifs_color_levels>> colors;
  // The rest of the editing state, in files of this version on (older ones
  // lack them): the seed polygon as x, y pairs; each slot's size_x size_y
  // spin_x spin_y (slot 0 the base part, slot i map i - 1), empty where no
  // line gave them; the selected part, point and point mode; the menu row.
  std::vector<std::array<float, 2>> points;
  std::vector<std::optional<std::array<float, 4>>> axes;
  std::optional<std::array<int, 3>> selected;
  std::optional<int> menu_row;
};

struct IfsDesign {
  std::string name;
  int line = 0;      // where the name stands
  int end_line = 0;  // where its '}' stands
  std::vector<IfsMap> maps;
  std::optional<DesignerLook> look;  // only for designs exported by replay
};
