// The designer's view scaled to the picture, and the fit of other designs.
#include "tools/render/render_view.h"

#include <algorithm>
#include <cmath>

namespace {

// No chunk of points ever has this stream number.
constexpr uint64_t bounds_stream = UINT64_MAX;

bool is_finite(const AffineMap& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Applies inner first, then outer. The inner move goes through the outer matrix too: doubling plus
// 1 after a move by 3 gives a move of 2 * 3 + 1 = 7.
AffineMap compose(const AffineMap& outer, const AffineMap& inner) {
  return {outer.a * inner.a + outer.b * inner.c,
          outer.a * inner.b + outer.b * inner.d,
          outer.c * inner.a + outer.d * inner.c,
          outer.c * inner.b + outer.d * inner.d,
          outer.a * inner.e + outer.b * inner.f + outer.e,
          outer.c * inner.e + outer.d * inner.f + outer.f};
}

}  // namespace

View designer_view(const DesignerLook& look, uint32_t width, uint32_t height) {
  // The smaller ratio lets the whole designer screen fit, and the spare room is split evenly. A
  // picture 2 screens wide and 3 high gets scale 2, left 0 and top half a screen height.
  const double scale = std::min(static_cast<double>(width) / designer_screen_width,
                                static_cast<double>(height) / designer_screen_height);
  const double left = (width - designer_screen_width * scale) / 2;
  const double top = (height - designer_screen_height * scale) / 2;
  const double down = scale * double{look.aspect};
  const auto& m = look.base;
  return {scale * m[0], scale * m[1],        down * m[2],
          down * m[3],  scale * m[4] + left, down * m[5] + top};
}

std::optional<Bounds> attractor_bounds(const ChaosMaps& chaos, uint64_t seed) {
  RandomStream random = random_stream(seed, bounds_stream);
  PlanePoint p = start_point(chaos);
  // These moves are not recorded, so a start point away from the attractor does not widen the box.
  for (int n = 0; n < warm_up_moves; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
  }
  Bounds box{p.x, p.x, p.y, p.y};
  const auto take = [&box](PlanePoint q) {
    box.x_min = std::min(box.x_min, q.x);
    box.x_max = std::max(box.x_max, q.x);
    box.y_min = std::min(box.y_min, q.y);
    box.y_max = std::max(box.y_max, q.y);
  };
  for (uint64_t n = 0; n < bounds_points; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
    // Tested before take, because std::min and std::max would keep the old bound when given a NaN
    // and so hide the runaway.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    take(p);
  }
  // Corners of an attractor are often the fixed points of its maps, which a
  // random walk only nears (the fern's stem ends in one).
  for (const AffineMap& map : chaos.maps) {
    if (const auto fixed = attracting_fixed_point(map)) take(*fixed);
  }
  return box;
}

View fitted_view(const Bounds& bounds, uint32_t width, uint32_t height) {
  double span_x = bounds.x_max - bounds.x_min;
  double span_y = bounds.y_max - bounds.y_min;
  // A point or a line still gets a scale: the other span, or 1.
  if (span_x == 0 && span_y == 0) span_x = span_y = 1;
  // Both spans being zero is settled above, so at most one is zero here and the divisions below
  // are by nonzero spans.
  if (span_x == 0) span_x = span_y;
  if (span_y == 0) span_y = span_x;
  const double inner = 1 - 2 * fit_margin;
  const double scale = std::min(width * inner / span_x, height * inner / span_y);
  const double centre_x = (bounds.x_min + bounds.x_max) / 2;
  const double centre_y = (bounds.y_min + bounds.y_max) / 2;
  // The negative scale turns y over, since picture rows count downwards. Without a margin, a box
  // 0..2 by 0..1 in a 100 x 100 picture gets scale 50 and moves 0 and 75: y = 0 lands on row 75, y
  // = 1 on row 25.
  return {scale, 0, 0, -scale, width / 2.0 - scale * centre_x, height / 2.0 + scale * centre_y};
}

std::string design_view(const IfsDesign& design, const ChaosMaps& chaos, uint64_t seed,
                        uint32_t width, uint32_t height, View& view) {
  // An exported design brings its own view, so chaos and seed go unused and no points are walked.
  if (design.look) {
    view = designer_view(*design.look, width, height);
    return "";
  }
  const std::optional<Bounds> bounds = attractor_bounds(chaos, seed);
  if (!bounds) return "its points run off to infinity: some map does not shrink the plane";
  view = fitted_view(*bounds, width, height);
  // A tiny span can overflow the scale: 1000 pixels over 1e-310 is beyond a double.
  if (!is_finite(view)) return "its attractor is too large or too small to fit in a picture";
  return "";
}

// Rewrites map to work directly on picture coordinates: back to the design, through the map, then
// out through the view. With a view 2x + 10 and a map x/2 + 1, seen is x/2 + 7; the fixed point 2
// is seen at 14, which seen keeps. On false, seen may be unchanged or hold values that are not
// finite.
bool conjugate(const AffineMap& map, const View& view, AffineMap& seen) {
  const double det = view.a * view.d - view.b * view.c;
  if (det == 0 || !std::isfinite(det)) return false;
  const AffineMap inverse{view.d / det,
                          -view.b / det,
                          -view.c / det,
                          view.a / det,
                          (view.b * view.f - view.d * view.e) / det,
                          (view.c * view.e - view.a * view.f) / det};
  seen = compose(view, compose(map, inverse));
  return is_finite(seen);
}
