// A design at the model's limits: 19 parts in a ring, a 19-vertex seed polygon.
#include "tests/support/full_design.h"

#include <cmath>

#include "designer/design.h"

// Entry 0 is set apart from the ring at full scale, and the ring takes entries 1 to max_parts, so
// parts and colors need max_parts + 1 entries.
void load_full_design() {
  constexpr double two_pi = 6.283185307179586;
  design.parts[0] = {1.0f, 1.0f, 0.0f, 0.0f, 320.0f, 240.0f};
  design.part_count = max_parts;
  for (int i = 1; i <= max_parts; ++i) {
    // Counting from i - 1 puts part 1 at angle 0, offset (170, 0); with 19 parts, part 2 follows
    // at about 0.33 radians, near (161, 55).
    const double angle = two_pi * (i - 1) / max_parts;
    const float spin = static_cast<float>(angle);
    design.parts[i] = {0.22f,
                       0.22f,
                       spin,
                       spin,
                       static_cast<float>(170.0 * std::cos(angle)),
                       static_cast<float>(170.0 * std::sin(angle))};
    // The remainder keeps each color within 1 to 15, never 0: i + level = 14 gives 15, and 15
    // wraps to 1.
    for (int level = 0; level < color_levels; ++level)
      design.colors[i][level] = static_cast<int16_t>(1 + (i + level) % 15);
  }
  design.point_count = max_points;
  for (int j = 0; j < max_points; ++j) {
    const double angle = two_pi * j / max_points;
    design.points[j] = {static_cast<float>(60.0 * std::cos(angle)),
                        static_cast<float>(60.0 * std::sin(angle))};
  }
}
