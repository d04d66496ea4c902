// The design record read from outside the key loop.
#include "designer/design_state.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "designer/program.h"
#include "screen/memory_screen.h"

namespace {

// Eight bytes at a time: the browser build's memcmp goes byte by byte, and
// this runs after every key of a resumed session.
bool same_bits(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    uint64_t u = 0;
    uint64_t v = 0;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    if (u != v) return false;
  }
  return std::memcmp(x + at, y + at, size - at) == 0;
}

template <typename T>
bool same_bits(const T& a, const T& b) {
  return same_bits(&a, &b, sizeof(T));
}

Design last_look;
bool looked = false;

std::string count_of(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Field by field: the record has padding between its fields, which a
// comparison of the whole record would read. The selection first, which
// Tab and the backquote change alone.
bool designs_differ(const Design& a, const Design& b) {
  return !(a.current_part == b.current_part && a.current_point == b.current_point &&
           a.point_mode == b.point_mode && a.part_count == b.part_count &&
           a.point_count == b.point_count && same_bits(a.parts, b.parts) &&
           same_bits(a.matrices, b.matrices) && same_bits(a.base_inverse, b.base_inverse) &&
           same_bits(a.points, b.points) && same_bits(a.colors, b.colors) &&
           a.level_count == b.level_count && a.move_step == b.move_step &&
           a.marker_size == b.marker_size && same_bits(a.size_step, b.size_step) &&
           same_bits(a.spin_step, b.spin_step) && same_bits(a.aspect, b.aspect));
}

// The copy as one block: the browser build copies the record field by
// field otherwise.
bool design_changed_since_last_look() {
  static_assert(std::is_trivially_copyable_v<Design>);
  const bool changed = !looked || designs_differ(last_look, design);
  if (changed) std::memcpy(&last_look, &design, sizeof design);
  looked = true;
  return changed;
}

void forget_design_look() { looked = false; }

bool picture_on_screen() {
  return memory_screen.graphics &&
         memory_screen.clip_x2 > video_config.x_pixels - panel_columns * cell_width - 1;
}

std::string selection_text(const Design& d) {
  if (d.point_mode != 0) {
    return "point mode, vertex " + std::to_string(d.current_point + 1) + " of " +
           std::to_string(d.point_count);
  }
  if (d.current_part == 0) return "whole design, " + count_of(d.part_count, "part", "parts");
  return "part " + std::to_string(d.current_part) + " of " + std::to_string(d.part_count);
}

std::string design_title_state(bool drawing) {
  return drawing ? "drawing\u2026" : selection_text(design);
}
