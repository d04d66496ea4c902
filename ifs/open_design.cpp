// Opening a file's design in the designer. A foreign design's coordinates
// are the file's scaled to pixels and turned upright (its y up is the
// screen's y down), centred on the base part, which is left as the tree's
// base part is: no size or turn, its move the centre of the editing area.
#include "ifs/open_design.h"

#include <algorithm>
#include <cmath>

#include "designer/program.h"
#include "ifs/chaos_game.h"
#include "ifs/design_ifs.h"
#include "ifs/part_axes.h"

namespace {

constexpr std::array<int16_t, color_levels> colors_by_level = {6, 6, 14, 14, 10, 2};

bool finite_design(const Design& d) {
  const auto finite = [](float n) { return std::isfinite(n); };
  for (int slot = 0; slot <= d.part_count; ++slot) {
    const PartTransform& p = d.parts[slot];
    if (!std::all_of(&p.size_x, &p.move_y + 1, finite)) return false;
  }
  for (int i = 0; i < d.point_count; ++i) {
    if (!finite(d.points[i].x) || !finite(d.points[i].y)) return false;
  }
  return true;
}

void axis_notes(size_t map, const PartAxes& axes, std::vector<std::string>& notes) {
  const std::string of = "map " + std::to_string(map + 1) + "'s ";
  if (axes.x_collapsed) {
    notes.push_back(of + "x axis has no length: its part keeps the smallest size, 0.00002");
  }
  if (axes.y_collapsed) {
    notes.push_back(of + "y axis has no length: its part keeps the smallest size, 0.00002");
  }
  if (axes.x_capped) notes.push_back(of + "x axis is longer than a part's 0.998: cut to it");
  if (axes.y_capped) notes.push_back(of + "y axis is longer than a part's 0.998: cut to it");
}

// The attractor's box in the file's coordinates, every map chosen alike so
// that a rare one (the fern's stem) is seen as often as the others.
std::optional<Bounds> bounds_of(const IfsDesign& file) {
  IfsDesign alike = file;
  alike.look.reset();
  for (IfsMap& map : alike.maps) map.probability = 1;
  return attractor_bounds(chaos_maps(alike), open_bounds_seed);
}

std::string open_foreign(const IfsDesign& file, OpenedDesign& opened) {
  const std::optional<Bounds> box = bounds_of(file);
  if (!box) return "its points run off to infinity: some map does not shrink the plane";
  double span_x = box->x_max - box->x_min, span_y = box->y_max - box->y_min;
  // A point or a line still gets a scale: the other span, or 1.
  if (span_x == 0 && span_y == 0) span_x = span_y = 1;
  if (span_x == 0) span_x = span_y;
  if (span_y == 0) span_y = span_x;
  const double scale = std::min((editing_area_width - 2 * editing_area_margin) / span_x,
                                (editing_area_height - 2 * editing_area_margin) / span_y);
  const double cx = (box->x_min + box->x_max) / 2, cy = (box->y_min + box->y_max) / 2;
  // Design point q = S (p - centre), S = diag(scale, -scale): a map p' = A p + t becomes
  // q' = (S A S^-1) q + S (A centre + t - centre).
  Design d = default_design();
  d.part_count = static_cast<int16_t>(file.maps.size());
  for (size_t i = 0; i < file.maps.size(); ++i) {
    const auto& [a, b, c, dd, e, f] = file.maps[i].coefficients;
    const PartAxes axes = part_axes(a, -b, -c, dd);
    axis_notes(i, axes, opened.notes);
    PartTransform& part = d.parts[i + 1];
    part = axes.part;
    part.move_x = static_cast<float>(scale * ((a * cx + b * cy + e) - cx));
    part.move_y = static_cast<float>(-scale * ((c * cx + dd * cy + f) - cy));
    std::copy(colors_by_level.begin(), colors_by_level.end(), d.colors[i + 1]);
  }
  d.parts[0] = {1, 1, 0, 0, editing_area_width / 2, editing_area_height / 2};
  const auto half_x = static_cast<float>(scale * (box->x_max - box->x_min) / 2);
  const auto half_y = static_cast<float>(scale * (box->y_max - box->y_min) / 2);
  d.points[0] = {-half_x, -half_y};
  d.points[1] = {half_x, -half_y};
  d.points[2] = {half_x, half_y};
  d.points[3] = {-half_x, half_y};
  d.point_count = 4;
  if (!finite_design(d)) return "its attractor is too large or too small to be placed";
  opened.design = d;
  opened.palette = std::to_array(startup_palette);
  return "";
}

std::string open_exported(const IfsDesign& file, OpenedDesign& opened) {
  const DesignerLook& look = *file.look;
  Design d = design_from_ifs(file);
  if (look.selected) {
    const auto [part, point, mode] = *look.selected;
    if (part > d.part_count || point >= d.point_count || mode > 1 || (mode == 1 && part != 0)) {
      return "its '; arboria selected' names a part or point it does not have";
    }
    d.current_part = static_cast<int16_t>(part);
    d.current_point = static_cast<int16_t>(point);
    d.point_mode = static_cast<int16_t>(mode);
  }
  opened.design = d;
  opened.palette = palette_from_ifs(look);
  opened.menu_row = static_cast<int16_t>(look.menu_row.value_or(0));
  return "";
}

}  // namespace

std::string open_ifs_design(const IfsDesign& file, std::string_view file_name,
                            OpenedDesign& opened) {
  opened = OpenedDesign{};
  if (file.maps.size() > static_cast<size_t>(max_parts)) {
    return "the designer holds at most " + std::to_string(max_parts) + " parts; " +
           std::string(file_name) + " has " + std::to_string(file.maps.size()) + " maps";
  }
  return file.look ? open_exported(file, opened) : open_foreign(file, opened);
}

void start_with(const OpenedDesign& opened) {
  design = opened.design;
  design_palette = opened.palette;
  menu_row = opened.menu_row;
  startup_shows_all_parts = 1;
}
