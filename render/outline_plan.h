// What --method draw strokes: the seed polygon, the maps that copy it and
// the style of the lines; plain data, which a render's plan holds whatever
// its method (outline_art.h draws it).
#pragma once
#include <vector>

#include "ifs/chaos_game.h"
#include "render/render_colors.h"
#include "render/render_command_line.h"

struct OutlineStyle {
  int levels = 0;         // copies of copies below the seed polygon
  double line_width = 1;  // in picture pixels
  ColourChoice colour = ColourChoice::design;
  ColorRamp ramp = {};  // for maps and levels
  Rgb seed_color = {};  // the seed polygon's, by maps
};

struct OutlinePlan {
  std::vector<PlanePoint> seed;  // the polygon, in design coordinates
  std::vector<AffineMap> maps;   // every map of the design, in its order
  OutlineStyle style;
};
