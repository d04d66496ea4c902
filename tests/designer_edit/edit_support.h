// Helpers shared by the editing-command tests: a fresh design, the
// invariants every command keeps, and the screen calls a command makes.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "designer/design.h"
#include "designer/program.h"
#include "screen/headless.h"

// The design as start-up leaves it on the 640 x 480 screen.
inline void start_with_default_design() {
  reset_designer();
  design.aspect = 1.0f;
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
}

template <typename T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// What a command left on standard output and the screen calls it made.
struct CommandEffect {
  std::string output;
  std::string trace;
};

template <typename Command>
CommandEffect run_traced(Command command) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* trace = open_memstream(&buffer, &size);
  set_trace(trace);
  testing::internal::CaptureStdout();
  command();
  CommandEffect effect;
  effect.output = testing::internal::GetCapturedStdout();
  set_trace(nullptr);
  std::fclose(trace);
  effect.trace.assign(buffer, size);
  std::free(buffer);
  return effect;
}

inline int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    if ((at == 0 || text[at - 1] == '\n') && (at + line.size() == text.size() || text[at + line.size()] == '\n'))
      ++n;
  }
  return n;
}

// Checks everything a command must keep: counts and selection in range,
// matrices agreeing with parameters, the base move whole, the fixed
// settings untouched, and slots beyond the counts as they were before.
inline void expect_design_invariants(const Design& before) {
  const Design& d = design;
  ASSERT_GE(d.part_count, 0);
  ASSERT_LE(d.part_count, max_parts);
  ASSERT_GE(d.current_part, 0);
  ASSERT_LE(d.current_part, d.part_count);
  ASSERT_GE(d.point_count, 1);
  ASSERT_LE(d.point_count, max_points);
  ASSERT_GE(d.current_point, 0);
  ASSERT_LT(d.current_point, d.point_count);
  if (d.point_mode != 0) {
    EXPECT_EQ(d.current_part, 0);
  }
  for (int slot = 0; slot <= d.part_count; ++slot)
    EXPECT_TRUE(same_bits(d.matrices[slot], part_matrix(d.parts[slot]))) << "slot " << slot;
  const PartMatrix inverse = d.base_inverse;
  update_part_matrix(0);  // recomputing must change nothing
  EXPECT_TRUE(same_bits(inverse, d.base_inverse));
  for (float move : {d.parts[0].move_x, d.parts[0].move_y}) {
    if (std::isfinite(move)) {
      EXPECT_EQ(move, std::trunc(move));
    }
  }
  EXPECT_EQ(d.level_count, before.level_count);
  EXPECT_EQ(d.move_step, before.move_step);
  EXPECT_EQ(d.marker_size, before.marker_size);
  EXPECT_EQ(d.size_step, before.size_step);
  EXPECT_EQ(d.spin_step, before.spin_step);
  for (int slot = d.part_count + 1; slot < part_slots; ++slot) {
    EXPECT_TRUE(same_bits(d.parts[slot], before.parts[slot])) << "slot " << slot;
    EXPECT_TRUE(same_bits(d.matrices[slot], before.matrices[slot])) << "slot " << slot;
    EXPECT_TRUE(same_bits(d.colors[slot], before.colors[slot])) << "slot " << slot;
  }
  for (int i = d.point_count; i < max_points; ++i)
    EXPECT_TRUE(same_bits(d.points[i], before.points[i])) << "vertex " << i;
  for (const auto& row : d.colors) {
    for (int16_t color : row) {
      EXPECT_GE(color, 0);
      EXPECT_LE(color, 15);
    }
  }
}
