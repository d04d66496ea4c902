// The maps' thresholds, the starting point, the random streams and the box
// around an attractor.
#include "ifs/chaos_game.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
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

namespace {

// The walk's points are walked in pieces side by side, each from where the walk is when it
// starts, found by walking this many moves before it from a point of the attractor: the maps draw
// any two points together, and far sooner than that onto the same one to the last bit, after
// which the two walks are one. Each piece's start is checked against the end of the piece
// before, and a piece that started elsewhere is walked again from there, so that the box and the
// points found are the one walk's, for any number of pieces.
constexpr uint64_t lead_in_moves = 4096;
constexpr uint64_t least_piece_moves = 32768;

// Where each side reached: right, left, down, up, as the box's x_max, x_min, y_max, y_min.
struct Reach {
  double ends[4] = {-HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL};
  PlanePoint furthest[4];  // the first point that reached each end

  // As the one walk takes a point: a strictly further one moves an end.
  void take(PlanePoint p, PlanePoint q) {
    const bool moves[4] = {(q.x > ends[0]), (q.x < ends[1]), (q.y > ends[2]), (q.y < ends[3])};
    const double at[4] = {q.x, q.x, q.y, q.y};
    for (int side = 0; side < 4; ++side) {
      if (moves[side]) {
        ends[side] = at[side];
        furthest[side] = p;
      }
    }
  }
  // The reach of a later piece of the walk, taken in as the one walk takes its points.
  void take(const Reach& later) {
    for (int side = 0; side < 4; ++side) {
      const bool right_or_down = side % 2 == 0;
      if (right_or_down ? later.ends[side] > ends[side] : later.ends[side] < ends[side]) {
        ends[side] = later.ends[side];
        furthest[side] = later.furthest[side];
      }
    }
  }
};

struct Piece {
  uint64_t from = 0, to = 0;  // its moves of the walk
  PlanePoint start, end;      // before its first move and after its last
  Reach reach;
  bool finite = true;  // false once a point ran off, where it ends
};

bool same_point(PlanePoint a, PlanePoint b) {
  return std::memcmp(&a, &b, sizeof a) == 0;  // -0 and 0 part ways under some maps
}

// The walk's moves from..to from p; random stands before the walk's first move.
PlanePoint walk(const ChaosMaps& chaos, RandomStream random, uint64_t from, uint64_t to,
                PlanePoint p) {
  random.skip(from);
  for (uint64_t n = from; n < to; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
  }
  return p;
}

void walk_piece(const ChaosMaps& chaos, const AffineMap& seen, RandomStream random, Piece& piece) {
  random.skip(piece.from);
  PlanePoint p = piece.start;
  piece.reach = Reach{};
  piece.finite = true;
  for (uint64_t n = piece.from; n < piece.to; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      piece.finite = false;
      break;
    }
    piece.reach.take(p, seen.apply(p));
  }
  piece.end = p;
}

}  // namespace

std::optional<Bounds> attractor_bounds(const ChaosMaps& chaos, uint64_t seed, const AffineMap& seen,
                                       std::vector<PlanePoint>* furthest, unsigned threads) {
  RandomStream random = random_stream(seed, bounds_stream);
  PlanePoint p = start_point(chaos);
  for (int n = 0; n < warm_up_moves; ++n) {
    p = chaos.maps[choose_map(chaos, static_cast<uint32_t>(random.next() >> 32))].apply(p);
  }
  const PlanePoint first = seen.apply(p);
  Reach reach;
  reach.ends[0] = reach.ends[1] = first.x;
  reach.ends[2] = reach.ends[3] = first.y;
  for (PlanePoint& end : reach.furthest) end = p;

  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto most_pieces = static_cast<unsigned>(bounds_points / least_piece_moves);
  const size_t count = std::clamp(threads, 1u, std::min(cores, most_pieces));
  std::vector<Piece> pieces(count);
  for (size_t k = 0; k < count; ++k) {
    pieces[k].from = bounds_points * k / count;
    pieces[k].to = bounds_points * (k + 1) / count;
  }
  pieces[0].start = p;
  const auto lead_in_and_walk = [&](size_t k) {
    Piece& piece = pieces[k];
    piece.start = walk(chaos, random, piece.from - lead_in_moves, piece.from, p);
    walk_piece(chaos, seen, random, piece);
  };
  std::vector<std::thread> helpers;
  size_t on_helpers = 1;
  for (; on_helpers < count; ++on_helpers) {
    try {
      helpers.emplace_back(lead_in_and_walk, on_helpers);
    } catch (const std::system_error&) {
      break;  // the rest on this thread
    }
  }
  walk_piece(chaos, seen, random, pieces[0]);
  for (size_t k = on_helpers; k < count; ++k) lead_in_and_walk(k);
  for (std::thread& helper : helpers) helper.join();

  for (size_t k = 0; k < count; ++k) {
    Piece& piece = pieces[k];
    if (k > 0 && !same_point(piece.start, pieces[k - 1].end)) {
      piece.start = pieces[k - 1].end;
      walk_piece(chaos, seen, random, piece);
    }
    if (!piece.finite) return std::nullopt;
    reach.take(piece.reach);
  }
  // Corners of an attractor are often the fixed points of its maps, which a
  // random walk only nears (the fern's stem ends in one).
  Bounds box{reach.ends[1], reach.ends[0], reach.ends[3], reach.ends[2]};
  std::vector<PlanePoint> beam(reach.furthest, reach.furthest + 4);
  const auto take = [&box](PlanePoint q) {
    box.x_min = std::min(box.x_min, q.x);
    box.x_max = std::max(box.x_max, q.x);
    box.y_min = std::min(box.y_min, q.y);
    box.y_max = std::max(box.y_max, q.y);
  };
  for (const AffineMap& map : chaos.maps) {
    if (const auto fixed = attracting_fixed_point(map)) {
      take(seen.apply(*fixed));
      beam.push_back(*fixed);
    }
  }
  if (furthest) *furthest = std::move(beam);
  return box;
}
