// Reading the common IFS text format: designs written as `NAME { a b c d e f p ... }`,
// `;` comments, and the `; arboria` lines with which replay keeps the designer's
// view and colours.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One map x' = a x + b y + e, y' = c x + d y + f, chosen with probability p.
struct IfsMap {
  std::array<double, 6> coefficients = {};  // a b c d e f
  std::array<float, 6> single = {};         // the same read as floats, as the designer holds them
  double probability = 0;
  float single_probability = 0;
  int line = 0;
};

constexpr int designer_color_levels = 6;  // a part's colours at levels 0 to 5
constexpr int designer_palette_size = 16;

// What replay writes beside the maps of an exported design.
struct DesignerLook {
  std::array<float, 6> base = {};  // the base part: a b c d e f
  float aspect = 1;
  int level_count = 0;
  std::array<std::array<uint8_t, 3>, designer_palette_size> palette = {};  // 6-bit components
  // colors[i] belongs to map i (part i + 1): its palette index at each level.
  std::vector<std::array<int16_t, designer_color_levels>> colors;
  // The seed polygon whose copies Draw shows; empty when the file gives none.
  std::vector<std::array<float, 2>> points;
};

constexpr size_t designer_max_points = 19;

struct IfsDesign {
  std::string name;
  int line = 0;  // where the name stands
  std::vector<IfsMap> maps;
  std::optional<DesignerLook> look;  // only for designs exported by replay
};

// The most maps a design may have: each gets its own place on the colour ramp.
constexpr size_t max_ifs_maps = 255;

struct IfsError {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

// Reads every design of the text. On the first fault returns false with the
// line and what is wrong; designs is then unspecified.
bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs, IfsError& error);
