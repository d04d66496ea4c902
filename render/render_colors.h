// The colours of a picture: the designer's palette and level colours for
// exported designs, a ramp for the others, and each map's place on a ramp.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ifs/ifs_reader.h"
#include "render/render_settings.h"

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

// Whether an exported design's parts all show the same colour (the mean of
// their level colours), as the built-in tree's do.
bool maps_share_one_colour(const IfsDesign& design);

// The colouring asked for; when none was, by map for a design of foreign or
// shared colours or when a palette was asked for, else the design's own.
ColourChoice colour_choice(const IfsDesign& design, const Settings& settings);

// The designer's 16 colours: the design's own palette, or the one the designer starts with.
std::array<Rgb, ifs_palette_size> designer_colors(const IfsDesign& design);

// The ramp of a palette, for a design of map_count maps: a perceptual map
// as it is; the designer's colours as one bright hue at each map's place.
ColorRamp palette_ramp(PaletteName name, const IfsDesign& design);

// The ramp of the density picture: the design's own, or a palette's.
ColorRamp density_ramp(const IfsDesign& design, const Settings& settings);

// The paint method's colours: the design's own, or a hue per map from the
// palette; the background as asked for (transparent: black, its alpha is 0).
PaintColors paint_colors(const IfsDesign& design, const Settings& settings);

// The colour of a background choice; black for transparent.
Rgb background_color(Background background);
