// Ramps and the designer's colours, as 8-bit RGB.
#include "render/render_colors.h"

#include <cmath>

#include "screen/memory_screen.h"

namespace {

struct RampStop {
  double at = 0;  // 0 to 1
  Rgb color = {};
};

constexpr RampStop default_stops[] = {
    {0.0, {30, 60, 170}},  {0.3, {40, 170, 200}}, {0.55, {110, 200, 80}},
    {0.8, {250, 210, 70}}, {1.0, {240, 100, 40}},
};

ColorRamp ramp_through(const std::vector<RampStop>& stops) {
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i) {
    const double t = static_cast<double>(i) / 255;
    size_t next = 0;
    while (next < stops.size() && stops[next].at < t) ++next;
    if (next == 0 || next == stops.size()) {
      ramp[i] = stops[next == 0 ? 0 : stops.size() - 1].color;
      continue;
    }
    const RampStop& low = stops[next - 1];
    const RampStop& high = stops[next];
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

// The mean of the colours Paint can give the part's points; black when it gives none.
Rgb part_color(const DesignerLook& look, size_t part) {
  double sums[3] = {0, 0, 0};
  int shown = 0;
  for (int level = 1; level <= look.level_count; ++level) {
    const int16_t index = look.colors[part][static_cast<size_t>(level)];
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

}  // namespace

uint8_t ramp_place(size_t i, size_t count) {
  if (count <= 1) return 128;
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
    colors.rgb[i + 1] = ramp[ramp_place(i, count)];
  }
  return colors;
}
