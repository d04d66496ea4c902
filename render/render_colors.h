// The colours of a picture: the designer's palette and level colours for
// exported designs, a ramp for the others, and each map's place on a ramp.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ifs/ifs_reader.h"

using Rgb = std::array<uint8_t, 3>;
using ColorRamp = std::array<Rgb, 256>;

// Map i of count, spread evenly over 0..255 (a single map in the middle).
uint8_t ramp_place(size_t i, size_t count);

// Deep blue through teal, green and gold to orange, for designs that bring no colours.
ColorRamp default_ramp();

// The ramp of a design: for an exported one, through each part's colours
// (the mean of its level colours, at the part's place); else default_ramp.
ColorRamp design_ramp(const IfsDesign& design);

// The designer's colouring, with a table of the colour values a point can take.
struct PaintColors {
  int level_count = 1;
  // levels[i][level]: the colour value of map i at a level, 0 for nothing.
  std::vector<std::array<uint8_t, ifs_color_levels>> levels;
  std::array<Rgb, 256> rgb = {};  // of each colour value
  Rgb background = {};
};

// Exported designs: the palette and the parts' level colours. Others: one
// colour from the default ramp for each map, whatever the level; black behind.
PaintColors paint_colors(const IfsDesign& design);
