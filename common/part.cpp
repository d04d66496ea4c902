// The part-matrix formula shared by designer and triangle.
#include "common/part.h"

#include <cmath>

// Each axis turns by its own spin, so unequal spins skew the part. The translation is left out,
// and code that maps points adds it.
PartMatrix part_matrix(const PartTransform& part) {
  const double sx = part.size_x;
  const double sy = part.size_y;
  const double ax = part.spin_x;
  const double ay = part.spin_y;
  PartMatrix m;
  m.a = static_cast<float>(sx * std::cos(ax));
  m.b = static_cast<float>(-sy * std::sin(ay));
  m.c = static_cast<float>(sx * std::sin(ax));
  m.d = static_cast<float>(sy * std::cos(ay));
  return m;
}
