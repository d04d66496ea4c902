// The design record read from outside the key loop.
#include "designer/design_state.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "designer/program.h"
#include "screen/memory_screen.h"

namespace {

// The bits in which the bytes at to and from differ (0: none), copying
// from's over to's when copy: eight bytes at a time and with no early exit,
// so that the compiler makes vector code of it (the browser build's memcmp
// goes byte by byte, and this runs after every key of a resumed session).
template <bool copy>
uint64_t differing_bits(std::conditional_t<copy, void*, const void*> to, const void* from,
                        size_t size) {
  auto* x = static_cast<std::conditional_t<copy, unsigned char*, const unsigned char*>>(to);
  const auto* y = static_cast<const unsigned char*>(from);
  uint64_t differ = 0;
  size_t at = 0;
  for (; at + sizeof(uint64_t) <= size; at += sizeof(uint64_t)) {
    uint64_t u = 0;
    uint64_t v = 0;
    std::memcpy(&u, x + at, sizeof u);
    std::memcpy(&v, y + at, sizeof v);
    differ |= u ^ v;
    if constexpr (copy) std::memcpy(x + at, &v, sizeof v);
  }
  for (; at < size; ++at) {
    differ |= uint64_t{static_cast<uint8_t>(x[at] ^ y[at])};
    if constexpr (copy) x[at] = y[at];
  }
  return differ;
}

// Every field a command can change, each array or real by its bits. Field
// by field: the record has padding between its fields, which a comparison
// of the whole record would read.
template <typename Record, typename Field>
uint64_t differing_fields(Record& a, const Design& b, Field field) {
  return field(a.current_part, b.current_part) | field(a.current_point, b.current_point) |
         field(a.point_mode, b.point_mode) | field(a.part_count, b.part_count) |
         field(a.point_count, b.point_count) | field(a.parts, b.parts) |
         field(a.matrices, b.matrices) | field(a.base_inverse, b.base_inverse) |
         field(a.points, b.points) | field(a.colors, b.colors) |
         field(a.level_count, b.level_count) | field(a.move_step, b.move_step) |
         field(a.marker_size, b.marker_size) | field(a.size_step, b.size_step) |
         field(a.spin_step, b.spin_step) | field(a.aspect, b.aspect);
}

Design last_look;
bool looked = false;

std::string count_of(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool designs_differ(const Design& a, const Design& b) {
  return differing_fields(a, b, [](const auto& x, const auto& y) {
           return differing_bits<false>(&x, &y, sizeof x);
         }) != 0;
}

// Compared and brought up to date in one pass.
bool design_changed_since_last_look() {
  const uint64_t changed = differing_fields(last_look, design, [](auto& x, const auto& y) {
    return differing_bits<true>(&x, &y, sizeof x);
  });
  const bool first = !looked;
  looked = true;
  return changed != 0 || first;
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
