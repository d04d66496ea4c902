// Ramps and the designer's colours, as 8-bit RGB.
#include "render/render_colors.h"

#include <cmath>

#include "designer/program.h"
#include "render/palette_tables.h"
#include "screen/memory_screen.h"

namespace {

// Works out a picture's colours from a design and the settings. Fixed stops, the parts' mean
// colours or palette entries become lists of RampStop, which ramp_through blends into 256 entries;
// the ready-made tables skip that step. ramp_place puts a map at the same place when stops are
// laid and when a ramp is read, so the map meets its own stop's colour again. colour_choice
// decides between the design's colours and a palette, and density_ramp and the paint_colors that
// takes settings both follow it.
struct RampStop {
  double at = 0;  // 0 to 1
  Rgb color = {};
};

constexpr RampStop default_stops[] = {
    {0.0, {30, 60, 170}},  {0.3, {40, 170, 200}}, {0.55, {110, 200, 80}},
    {0.8, {250, 210, 70}}, {1.0, {240, 100, 40}},
};

// Needs at least one stop, and the stops in rising order of at, since the search takes the first
// one not below t.
ColorRamp ramp_through(const std::vector<RampStop>& stops) {
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i) {
    const double t = static_cast<double>(i) / 255;
    size_t next = 0;
    while (next < stops.size() && stops[next].at < t) ++next;
    // Before the first stop and past the last the end colour is held, so a single stop gives an
    // even ramp.
    if (next == 0 || next == stops.size()) {
      ramp[i] = stops[next == 0 ? 0 : stops.size() - 1].color;
      continue;
    }
    const RampStop& low = stops[next - 1];
    const RampStop& high = stops[next];
    // Here low.at < t <= high.at, so the divisor is above zero even when two stops share a place.
    // Entry 102 of the default ramp has t = 0.4 between 0.3 and 0.55: share 0.4, red 40 + 0.4 * 70
    // = 68.
    const double share = (t - low.at) / (high.at - low.at);
    for (size_t c = 0; c < 3; ++c) {
      const double value = low.color[c] + share * (high.color[c] - low.color[c]);
      ramp[i][c] = static_cast<uint8_t>(std::lround(value));
    }
  }
  return ramp;
}

Rgb palette_color(const DesignerLook& look, int index) {
  const auto& entry = look.palette[static_cast<size_t>(index)];
  return {widen_component(entry[0]), widen_component(entry[1]), widen_component(entry[2])};
}

// The designer's colours in the order maps take them: the bright ones, then
// the dark, never the background's black.
constexpr int designer_hue_order[] = {9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7, 8};

// The mean of the colours Paint can give the part's points; black when it gives none.
Rgb part_color(const DesignerLook& look, size_t part) {
  double sums[3] = {0, 0, 0};
  int shown = 0;
  for (int level = 1; level <= look.level_count; ++level) {
    const int16_t index = look.colors[part][static_cast<size_t>(level)];
    // A level that paints nothing is left out of the count too, so it does not darken the mean.
    if (index == 0) continue;
    const Rgb color = palette_color(look, index);
    for (size_t c = 0; c < 3; ++c) sums[c] += color[c];
    ++shown;
  }
  Rgb mean{};
  for (size_t c = 0; c < 3; ++c) {
    mean[c] = shown == 0 ? 0 : static_cast<uint8_t>(std::lround(sums[c] / shown));
  }
  return mean;
}

// Magma and inferno start in black, where a map's points would vanish into
// the ground: their darkest 15% are left out.
ColorRamp without_black_end(const ColorRamp& table) {
  constexpr size_t from = 38;
  ColorRamp ramp{};
  // Stretches entries 38 to 255 over the whole ramp: 0 reads 38, 128 reads 146 and 255 reads 255.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = table[from + i * (255 - from) / 255];
  return ramp;
}

}  // namespace

uint8_t ramp_place(size_t i, size_t count) {
  if (count <= 1) return 128;
  // Adding half the divisor rounds to nearest: three maps land on 0, 128 and 255. A count of 1
  // would divide by zero, hence the early return.
  return static_cast<uint8_t>((i * 255 + (count - 1) / 2) / (count - 1));
}

ColorRamp default_ramp() {
  return ramp_through(std::vector<RampStop>(std::begin(default_stops), std::end(default_stops)));
}

ColorRamp design_ramp(const IfsDesign& design) {
  if (!design.look) return default_ramp();
  std::vector<RampStop> stops;
  const size_t count = design.maps.size();
  for (size_t part = 0; part < count; ++part) {
    stops.push_back({ramp_place(part, count) / 255.0, part_color(*design.look, part)});
  }
  return ramp_through(stops);
}

PaintColors paint_colors(const IfsDesign& design) {
  PaintColors colors;
  const size_t count = design.maps.size();
  if (design.look) {
    const DesignerLook& look = *design.look;
    colors.level_count = look.level_count;
    for (size_t part = 0; part < count; ++part) {
      std::array<uint8_t, ifs_color_levels> row{};
      for (size_t level = 0; level < row.size(); ++level) {
        row[level] = static_cast<uint8_t>(look.colors[part][level]);
      }
      colors.levels.push_back(row);
    }
    // The whole palette is copied, so the values stored in levels index rgb directly.
    for (int index = 0; index < ifs_palette_size; ++index) {
      colors.rgb[static_cast<size_t>(index)] = palette_color(look, index);
    }
    colors.background = colors.rgb[0];
    return colors;
  }
  const ColorRamp ramp = default_ramp();
  colors.level_count = 1;
  for (size_t i = 0; i < count; ++i) {
    std::array<uint8_t, ifs_color_levels> row{};
    row.fill(static_cast<uint8_t>(i + 1));  // value 0 is nothing
    colors.levels.push_back(row);
    // Map i owns value i + 1, which has to fit a byte and the 256 entries of rgb: at most 255
    // maps.
    colors.rgb[i + 1] = ramp[ramp_place(i, count)];
  }
  return colors;
}

bool maps_share_one_colour(const IfsDesign& design) {
  if (!design.look) return false;
  // Comparing with part 0 is enough for equality among all of them; a design of one map counts as
  // sharing.
  for (size_t part = 1; part < design.maps.size(); ++part) {
    if (part_color(*design.look, part) != part_color(*design.look, 0)) return false;
  }
  return true;
}

ColourChoice colour_choice(const IfsDesign& design, const Settings& settings) {
  if (settings.colour) return *settings.colour;
  // A palette asked for would have no effect under the design's own colours, so it selects
  // colouring by map.
  if (!design.look || settings.palette || maps_share_one_colour(design)) {
    return ColourChoice::maps;
  }
  return ColourChoice::design;
}

std::array<Rgb, ifs_palette_size> designer_colors(const IfsDesign& design) {
  std::array<Rgb, ifs_palette_size> colors{};
  for (int i = 0; i < ifs_palette_size; ++i) {
    if (design.look) {
      colors[static_cast<size_t>(i)] = palette_color(*design.look, i);
      continue;
    }
    const uint32_t entry = startup_palette[i];
    // Red is in the low byte, green and blue in the next two, six bits each.
    colors[static_cast<size_t>(i)] = {widen_component(static_cast<uint8_t>(entry & 0x3f)),
                                      widen_component(static_cast<uint8_t>((entry >> 8) & 0x3f)),
                                      widen_component(static_cast<uint8_t>((entry >> 16) & 0x3f))};
  }
  return colors;
}

ColorRamp palette_ramp(PaletteName name, const IfsDesign& design) {
  switch (name) {
    case PaletteName::arboria:
      return default_ramp();
    case PaletteName::viridis:
      return viridis_table;
    case PaletteName::magma:
      return without_black_end(magma_table);
    case PaletteName::inferno:
      return without_black_end(inferno_table);
    case PaletteName::plasma:
      return plasma_table;
    case PaletteName::cividis:
      return cividis_table;
    case PaletteName::designer:
      break;
  }
  const std::array<Rgb, ifs_palette_size> colors = designer_colors(design);
  const size_t count = design.maps.size();
  std::vector<RampStop> stops;
  for (size_t i = 0; i < count; ++i) {
    // Past 15 maps the hues repeat: map 15 takes index 9 again, as map 0 does.
    const int index = designer_hue_order[i % std::size(designer_hue_order)];
    stops.push_back({ramp_place(i, count) / 255.0, colors[static_cast<size_t>(index)]});
  }
  return ramp_through(stops);
}

ColorRamp density_ramp(const IfsDesign& design, const Settings& settings) {
  if (colour_choice(design, settings) == ColourChoice::design) return design_ramp(design);
  return palette_ramp(settings.palette.value_or(PaletteName::arboria), design);
}

Rgb background_color(Background background) {
  return background == Background::white ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
}

PaintColors paint_colors(const IfsDesign& design, const Settings& settings) {
  // Starting from the design's colours keeps its background when the settings name none.
  PaintColors colors = paint_colors(design);
  if (colour_choice(design, settings) != ColourChoice::design) {
    const ColorRamp ramp = palette_ramp(settings.palette.value_or(PaletteName::arboria), design);
    const size_t count = design.maps.size();
    colors.level_count = 1;
    // The first call has already made a row for each map; the new rows must replace these to stay
    // indexed by map.
    colors.levels.clear();
    for (size_t i = 0; i < count; ++i) {
      std::array<uint8_t, ifs_color_levels> row{};
      row.fill(static_cast<uint8_t>(i + 1));  // value 0 is nothing
      colors.levels.push_back(row);
    }
    // Values past the maps' keep the design's own, but no point takes them.
    for (size_t i = 0; i < count; ++i) colors.rgb[i + 1] = ramp[ramp_place(i, count)];
  }
  if (settings.background) colors.background = background_color(*settings.background);
  return colors;
}
