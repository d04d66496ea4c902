// The maps' thresholds, the starting point, the random streams and the box
// around an attractor.
#include "ifs/chaos_game.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr double two_to_32 = 4294967296.0;
// No chunk of points ever has this stream number.
constexpr uint64_t bounds_stream = UINT64_MAX;

}  // namespace

ChaosMaps chaos_maps(const IfsDesign& design) {
  ChaosMaps chaos;
  std::vector<double> weights;
  double total = 0;
  for (size_t i = 0; i < design.maps.size(); ++i) {
    const IfsMap& map = design.maps[i];
    const double p = design.look ? double{map.single_probability} : map.probability;
    if (!(p > 0)) continue;
    const auto& m = map.coefficients;
    chaos.maps.push_back({m[0], m[1], m[2], m[3], m[4], m[5]});
    chaos.source.push_back(i);
    weights.push_back(p);
    total += p;
  }
  double running = 0;
  for (const double weight : weights) {
    running += weight;
    const double scaled = std::round(running / total * two_to_32);
    // Written so that NaN, too, takes the top.
    chaos.thresholds.push_back(scaled < two_to_32 - 1 ? static_cast<uint32_t>(scaled) : UINT32_MAX);
  }
  return chaos;
}

bool contracts(const AffineMap& m) {
  const double half_trace = (m.a + m.d) / 2;
  const double det = m.a * m.d - m.b * m.c;
  const double discriminant = half_trace * half_trace - det;
  if (discriminant < 0) return det < 1;  // complex pair, each of modulus sqrt(det)
  const double root = std::sqrt(discriminant);
  return std::fabs(half_trace) + root < 1;
}

std::optional<PlanePoint> attracting_fixed_point(const AffineMap& m) {
  if (!contracts(m)) return std::nullopt;
  // (I - A) p = t, I - A being invertible when A contracts.
  const double det = (1 - m.a) * (1 - m.d) - m.b * m.c;
  const PlanePoint fixed{((1 - m.d) * m.e + m.b * m.f) / det, (m.c * m.e + (1 - m.a) * m.f) / det};
  if (!std::isfinite(fixed.x) || !std::isfinite(fixed.y)) return std::nullopt;
  return fixed;
}

PlanePoint start_point(const ChaosMaps& chaos) {
  std::optional<PlanePoint> best;
  uint64_t best_share = 0;
  uint64_t below = 0;
  for (size_t k = 0; k < chaos.maps.size(); ++k) {
    const uint64_t end = k + 1 == chaos.maps.size() ? uint64_t{1} << 32 : chaos.thresholds[k];
    const uint64_t share = end - below;
    below = chaos.thresholds[k];
    if (share <= best_share) continue;
    if (const auto fixed = attracting_fixed_point(chaos.maps[k])) {
      best = fixed;
      best_share = share;
    }
  }
  return best.value_or(PlanePoint{});
}

RandomStream random_stream(uint64_t seed, uint64_t k) {
  RandomStream mixer{seed};
  RandomStream stream{mixer.next() ^ (k * 0xd1b54a32d192ed03u)};
  stream.next();  // lets nearby k part at once
  return stream;
}

std::optional<Bounds> attractor_bounds(const ChaosMaps& chaos, uint64_t seed, const AffineMap& seen,
                                       std::vector<PlanePoint>* furthest) {
  RandomStream random = random_stream(seed, bounds_stream);
  PlanePoint p = start_point(chaos);
  for (int n = 0; n < warm_up_moves; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
  }
  const PlanePoint first = seen.apply(p);
  Bounds box{first.x, first.x, first.y, first.y};
  const auto take = [&box](PlanePoint q) {
    box.x_min = std::min(box.x_min, q.x);
    box.x_max = std::max(box.x_max, q.x);
    box.y_min = std::min(box.y_min, q.y);
    box.y_max = std::max(box.y_max, q.y);
  };
  std::vector<PlanePoint> beam(4, p);
  for (uint64_t n = 0; n < bounds_points; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    const PlanePoint q = seen.apply(p);
    if (q.x > box.x_max) beam[0] = p;
    if (q.x < box.x_min) beam[1] = p;
    if (q.y > box.y_max) beam[2] = p;
    if (q.y < box.y_min) beam[3] = p;
    take(q);
  }
  // Corners of an attractor are often the fixed points of its maps, which a
  // random walk only nears (the fern's stem ends in one).
  for (const AffineMap& map : chaos.maps) {
    if (const auto fixed = attracting_fixed_point(map)) {
      take(seen.apply(*fixed));
      beam.push_back(*fixed);
    }
  }
  if (furthest) *furthest = std::move(beam);
  return box;
}
