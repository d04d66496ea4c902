// What every chaos-game pass shares, render's and the one that finds the box
// around a design the designer opens: the maps that can be chosen, their
// cumulative 32-bit thresholds, random streams that depend only on the seed
// and the stream's number, and a starting point on the attractor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ifs/ifs_reader.h"
#include "ifs/random_stream.h"

struct PlanePoint {
  double x = 0;
  double y = 0;
};

// x' = a x + b y + e, y' = c x + d y + f.
struct AffineMap {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  PlanePoint apply(PlanePoint p) const { return {a * p.x + b * p.y + e, c * p.x + d * p.y + f}; }
};

// The maps of a design that have a probability above zero.
struct ChaosMaps {
  std::vector<AffineMap> maps;
  // Map k is chosen for a uniform 32-bit r below thresholds[k] and at or
  // above thresholds[k - 1]; the last one takes every r above the one before.
  std::vector<uint32_t> thresholds;
  std::vector<size_t> source;  // each map's index among the design's maps
};

// An exported design's probabilities are read as the floats they were
// written from, so that its shares of the 32-bit range are exact.
ChaosMaps chaos_maps(const IfsDesign& design);

inline size_t choose_map(const ChaosMaps& chaos, uint32_t r) {
  const size_t last = chaos.thresholds.size() - 1;
  for (size_t k = 0; k < last; ++k) {
    if (r < chaos.thresholds[k]) return k;
  }
  return last;
}

// Both eigenvalues of the map's linear part inside the unit circle: it draws
// points in.
bool contracts(const AffineMap& map);

// The fixed point of a map that draws points in (both eigenvalues inside the
// unit circle); it lies on the attractor of any design holding the map.
std::optional<PlanePoint> attracting_fixed_point(const AffineMap& map);

// A point of the attractor to start from: the fixed point of the likeliest
// contracting map (which lies on the attractor), else the origin. Starting there keeps the first
// points of a stream off the picture's empty parts even at sizes where a few warm-up moves would
// not.
PlanePoint start_point(const ChaosMaps& chaos);

// Unplotted moves at the start of every stream.
constexpr int warm_up_moves = 32;

// Stream number k of a seed, the same whichever thread runs it.
RandomStream random_stream(uint64_t seed, uint64_t k);

struct Bounds {
  double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

constexpr uint64_t bounds_points = 1000000;

// The box of bounds_points points of the attractor, from its own random
// stream of seed, and of its maps' fixed points, each seen through seen;
// nothing when the points run off to infinity. furthest, when given, gets
// the walk's points that reached furthest right, left, down and up, and the
// fixed points, from which a search can go further. The walk is shared out
// to up to threads threads; what it finds is the same for any number.
std::optional<Bounds> attractor_bounds(const ChaosMaps& chaos, uint64_t seed,
                                       const AffineMap& seen = {},
                                       std::vector<PlanePoint>* furthest = nullptr,
                                       unsigned threads = 1);
