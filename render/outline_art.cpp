// The outlines depth first, as the designer draws them; runs of one colour
// are stroked together, which also keeps a vector file small.
#include "render/outline_art.h"

#include <algorithm>
#include <cmath>

#include "screen/memory_screen.h"

namespace {

// Draws a design as nested polygons: draw_outlines starts Walk::visit with the view, and a visit
// draws the seed through its map, then goes on to that map composed with each map of the plan.
// Walk holds the state the whole recursion shares. Outlines gather in cairo's current path and are
// painted only by stroke(), so one more stroke() must follow the walk. The remaining functions
// work out the seed polygon, the points of its first copies and a number of levels.
constexpr uint64_t default_outline_budget = 100000;
constexpr int most_default_levels = 10;
constexpr uint64_t outlines_a_stroke = 1024;

struct Walk {
  Walk(cairo_t* c, const IfsDesign& d, const OutlinePlan& p, const std::atomic<bool>& s)
      : cr(c), design(d), plan(p), stop(s) {}

  cairo_t* cr;
  const IfsDesign& design;
  const OutlinePlan& plan;
  const std::atomic<bool>& stop;
  bool all_contract = true;
  uint64_t drawn = 0;
  uint64_t in_path = 0;
  bool stopped = false;
  Rgb stroke_color = {};
  // A member so that its memory serves again; outline() is done with it before visit() goes deeper
  // and refills it.
  std::vector<PlanePoint> corners;

  // cairo_stroke clears the path, so in_path starts again at 0.
  void stroke() {
    if (in_path == 0) return;
    cairo_set_source_rgb(cr, stroke_color[0] / 255.0, stroke_color[1] / 255.0,
                         stroke_color[2] / 255.0);
    cairo_stroke(cr);
    in_path = 0;
  }

  // The colour of an outline at a depth, reached last by map `last`; nothing for the
  // designer's colour 0, which Draw shows as the background.
  std::optional<Rgb> color_of(int depth, size_t last) const {
    const OutlineStyle& style = plan.style;
    // Depths run from 0 to levels, hence levels + 1 places: 3 levels make 4 depths.
    if (style.colour == ColourChoice::levels) {
      return style
          .ramp[ramp_place(static_cast<size_t>(depth), static_cast<size_t>(style.levels) + 1)];
    }
    if (style.colour == ColourChoice::design && design.look) {
      const DesignerLook& look = *design.look;
      const size_t part = depth == 0 ? 0 : last;
      const int16_t index =
          look.colors[part][static_cast<size_t>(std::min(depth, ifs_color_levels - 1))];
      if (index == 0) return std::nullopt;
      const auto& entry = look.palette[static_cast<size_t>(index)];
      return Rgb{widen_component(entry[0]), widen_component(entry[1]), widen_component(entry[2])};
    }
    if (depth == 0) return style.seed_color;
    return style.ramp[ramp_place(last, plan.maps.size())];
  }

  // Draws the outline of the seed under to_picture; false when it is smaller than a pixel.
  bool outline(const AffineMap& to_picture, int depth, size_t last) {
    corners.clear();
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const PlanePoint& p : plan.seed) {
      const PlanePoint q = to_picture.apply(p);
      corners.push_back(q);
      left = std::min(left, q.x);
      right = std::max(right, q.x);
      top = std::min(top, q.y);
      bottom = std::max(bottom, q.y);
    }
    // Negated tests, so that a NaN extent counts as too small as well.
    if (!(right - left >= 1) && !(bottom - top >= 1)) return false;
    if (!std::isfinite(right - left) || !std::isfinite(bottom - top)) return true;
    const std::optional<Rgb> color = color_of(depth, last);
    if (!color) return true;
    // The waiting batch must be stroked before stroke_color changes, since stroke() paints with
    // it.
    if (*color != stroke_color || in_path >= outlines_a_stroke) {
      stroke();
      stroke_color = *color;
    }
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (size_t j = 1; j < corners.size(); ++j) cairo_line_to(cr, corners[j].x, corners[j].y);
    cairo_close_path(cr);
    ++in_path;
    ++drawn;
    return true;
  }

  void visit(const AffineMap& to_picture, int depth, size_t last) {
    if (stopped || drawn >= max_outlines) return;
    // Polled when drawn is a multiple of 4096, and at each visit while it stays there.
    if ((drawn & 0xfff) == 0 && stop.load(std::memory_order_relaxed)) {
      stopped = true;
      return;
    }
    const bool seen = outline(to_picture, depth, last);
    // When every map contracts, copies of a tiny outline are tiny too and the branch can end. A
    // map that enlarges could bring them back into sight, so then the walk goes on down.
    if ((!seen && all_contract) || depth >= plan.style.levels) return;
    for (size_t i = 0; i < plan.maps.size(); ++i)
      visit(compose(to_picture, plan.maps[i]), depth + 1, i);
  }
};

}  // namespace

std::vector<PlanePoint> seed_polygon(const IfsDesign& design, const Bounds& attractor) {
  std::vector<PlanePoint> seed;
  if (design.look) {
    for (const auto& [x, y] : design.look->points) seed.push_back({x, y});
  }
  if (!seed.empty()) return seed;
  // Corners in order round the box, so that joining them gives its edges and not its diagonals.
  return {{attractor.x_min, attractor.y_min},
          {attractor.x_max, attractor.y_min},
          {attractor.x_max, attractor.y_max},
          {attractor.x_min, attractor.y_max}};
}

std::vector<PlanePoint> first_outline_points(const std::vector<PlanePoint>& seed,
                                             const std::vector<AffineMap>& maps) {
  std::vector<PlanePoint> points = seed;
  for (const AffineMap& map : maps) {
    for (const PlanePoint& p : seed) points.push_back(map.apply(p));
  }
  return points;
}

int default_levels(const IfsDesign& design) {
  if (design.look) return design.look->level_count;
  const uint64_t maps = design.maps.size();
  uint64_t outlines = 1, row = 1;
  int levels = 0;
  while (levels < most_default_levels) {
    row *= maps;
    // Tested before the level is counted: 4 maps give 87381 outlines at 8 levels and a ninth would
    // add 262144, so the answer is 8. With 3 maps, 10 levels hold 88573 and the loop's own limit
    // ends it.
    if (outlines + row > default_outline_budget) break;
    outlines += row;
    ++levels;
  }
  return levels;
}

std::optional<uint64_t> draw_outlines(cairo_t* cr, const IfsDesign& design, const OutlinePlan& plan,
                                      const View& view, const std::atomic<bool>& stop) {
  Walk walk{cr, design, plan, stop};
  walk.all_contract = std::all_of(plan.maps.begin(), plan.maps.end(), contracts);
  cairo_set_line_width(cr, plan.style.line_width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (!plan.seed.empty()) walk.visit(view, 0, 0);
  // Paints what is still in the path, also after a stop.
  walk.stroke();
  if (walk.stopped) return std::nullopt;
  return walk.drawn;
}
