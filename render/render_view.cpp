// The designer's view scaled to the picture, and the fit of other designs.
#include "render/render_view.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

bool is_finite(const AffineMap& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// How far the search for an attractor's far ends goes, and how wide.
constexpr int beam_rounds = 48;
constexpr size_t beam_width = 24;  // points kept for each side of the box

// A random walk seldom takes the rare paths that reach an attractor's far
// ends, such as the tips of a curled branch. From the points that reach
// furthest each way, every map is tried again and again, keeping the points
// that reach furthest, and the box grows to take them in.
void reach_further(const ChaosMaps& chaos, const AffineMap& seen, std::vector<PlanePoint> beam,
                   Bounds& box) {
  std::vector<std::pair<double, PlanePoint>> ranked;
  for (int round = 0; round < beam_rounds && !beam.empty(); ++round) {
    std::vector<PlanePoint> next;
    for (const PlanePoint& p : beam) {
      for (const AffineMap& map : chaos.maps) next.push_back(map.apply(p));
    }
    beam.clear();
    // Each side of the box in turn: right, left, down, up.
    for (int side = 0; side < 4; ++side) {
      ranked.clear();
      for (const PlanePoint& p : next) {
        const PlanePoint q = seen.apply(p);
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
        const double reach = side == 0 ? q.x : side == 1 ? -q.x : side == 2 ? q.y : -q.y;
        ranked.push_back({reach, p});
      }
      const size_t kept = std::min(beam_width, ranked.size());
      std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                        ranked.end(),
                        [](const auto& l, const auto& r) { return l.first > r.first; });
      for (size_t i = 0; i < kept; ++i) beam.push_back(ranked[i].second);
    }
    for (const PlanePoint& p : beam) {
      const PlanePoint q = seen.apply(p);
      box.x_min = std::min(box.x_min, q.x);
      box.x_max = std::max(box.x_max, q.x);
      box.y_min = std::min(box.y_min, q.y);
      box.y_max = std::max(box.y_max, q.y);
    }
  }
}

}  // namespace

AffineMap compose(const AffineMap& outer, const AffineMap& inner) {
  return {outer.a * inner.a + outer.b * inner.c,
          outer.a * inner.b + outer.b * inner.d,
          outer.c * inner.a + outer.d * inner.c,
          outer.c * inner.b + outer.d * inner.d,
          outer.a * inner.e + outer.b * inner.f + outer.e,
          outer.c * inner.e + outer.d * inner.f + outer.f};
}

View designer_view(const DesignerLook& look, uint32_t width, uint32_t height) {
  const double scale = std::min(static_cast<double>(width) / designer_screen_width,
                                static_cast<double>(height) / designer_screen_height);
  const double left = (width - designer_screen_width * scale) / 2;
  const double top = (height - designer_screen_height * scale) / 2;
  const double down = scale * double{look.aspect};
  const auto& m = look.base;
  return {scale * m[0], scale * m[1],        down * m[2],
          down * m[3],  scale * m[4] + left, down * m[5] + top};
}

std::optional<Bounds> fit_bounds(const ChaosMaps& chaos, uint64_t seed, const AffineMap& seen,
                                 unsigned threads) {
  std::vector<PlanePoint> beam;
  std::optional<Bounds> box = attractor_bounds(chaos, seed, seen, &beam, threads);
  if (!box) return std::nullopt;
  Bounds reached = *box;
  reach_further(chaos, seen, beam, reached);
  // Ends that the walk came within a ten-thousandth of are kept as it found
  // them, so that a picture changes only where the walk fell short.
  const double near_x = (reached.x_max - reached.x_min) * 1e-4;
  const double near_y = (reached.y_max - reached.y_min) * 1e-4;
  if (box->x_min - reached.x_min > near_x) box->x_min = reached.x_min;
  if (reached.x_max - box->x_max > near_x) box->x_max = reached.x_max;
  if (box->y_min - reached.y_min > near_y) box->y_min = reached.y_min;
  if (reached.y_max - box->y_max > near_y) box->y_max = reached.y_max;
  return box;
}

View fitted_view(const Bounds& bounds, uint32_t width, uint32_t height, double margin,
                 const AffineMap& seen) {
  double span_x = bounds.x_max - bounds.x_min;
  double span_y = bounds.y_max - bounds.y_min;
  // A point or a line still gets a scale: the other span, or 1.
  if (span_x == 0 && span_y == 0) span_x = span_y = 1;
  if (span_x == 0) span_x = span_y;
  if (span_y == 0) span_y = span_x;
  const double inner = 1 - 2 * margin;
  const double scale = std::min(width * inner / span_x, height * inner / span_y);
  const double centre_x = (bounds.x_min + bounds.x_max) / 2;
  const double centre_y = (bounds.y_min + bounds.y_max) / 2;
  const AffineMap place{
      scale, 0, 0, scale, width / 2.0 - scale * centre_x, height / 2.0 - scale * centre_y};
  return compose(place, seen);
}

AffineMap fit_orientation(const IfsDesign& design) {
  if (design.look)
    return designer_view(*design.look, designer_screen_width, designer_screen_height);
  return {1, 0, 0, -1, 0, 0};
}

std::string design_view(const IfsDesign& design, const ChaosMaps& chaos, uint64_t seed,
                        uint32_t width, uint32_t height, View& view, const Framing& framing) {
  // A base map that flattens the design leaves a fit nothing to scale.
  if (design.look && (!framing.fit || is_flat(fit_orientation(design)))) {
    view = designer_view(*design.look, width, height);
    return "";
  }
  constexpr const char* out_of_range =
      "its attractor is too large or too small to fit in a picture";
  const AffineMap seen = fit_orientation(design);
  std::optional<Bounds> bounds = fit_bounds(chaos, seed, seen, framing.threads);
  if (!bounds) {
    const bool all_contract = std::all_of(chaos.maps.begin(), chaos.maps.end(), contracts);
    // Every map shrinks the plane: the points only ran past the largest number.
    if (all_contract) return out_of_range;
    return "its points run off to infinity: some map does not shrink the plane";
  }
  for (const PlanePoint& p : framing.also_shown) {
    const PlanePoint q = seen.apply(p);
    bounds->x_min = std::min(bounds->x_min, q.x);
    bounds->x_max = std::max(bounds->x_max, q.x);
    bounds->y_min = std::min(bounds->y_min, q.y);
    bounds->y_max = std::max(bounds->y_max, q.y);
  }
  view = fitted_view(*bounds, width, height, framing.margin, seen);
  // A span past the largest number gives a scale of 0.
  if (!is_finite(view) || is_flat(view)) return out_of_range;
  return "";
}

namespace {

// The inverse of a view that is not flat. Its linear part is first scaled by the power of two
// nearest below its largest entry, which is exact, so that the determinant of a view of any scale
// neither underflows nor overflows; in between, the result is that of the plain formula.
std::optional<AffineMap> inverse(const View& view) {
  const double largest =
      std::max({std::fabs(view.a), std::fabs(view.b), std::fabs(view.c), std::fabs(view.d)});
  if (!(largest > 0) || !std::isfinite(largest)) return std::nullopt;
  const int exponent = std::ilogb(largest);
  const double a = std::scalbn(view.a, -exponent), b = std::scalbn(view.b, -exponent);
  const double c = std::scalbn(view.c, -exponent), d = std::scalbn(view.d, -exponent);
  const double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return std::nullopt;
  const auto unscaled = [exponent](double n) { return std::scalbn(n, -exponent); };
  const AffineMap result{unscaled(d / det),
                         unscaled(-b / det),
                         unscaled(-c / det),
                         unscaled(a / det),
                         unscaled((b * view.f - d * view.e) / det),
                         unscaled((c * view.e - a * view.f) / det)};
  if (!is_finite(result)) return std::nullopt;
  return result;
}

}  // namespace

bool is_flat(const View& view) { return !inverse(view).has_value(); }

bool conjugate(const AffineMap& map, const View& view, AffineMap& seen) {
  const std::optional<AffineMap> back = inverse(view);
  if (!back) return false;
  seen = compose(view, compose(map, *back));
  return is_finite(seen);
}
