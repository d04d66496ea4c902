// Writing a design as an IFS file: the checks that keep a file readable, the
// map lines with Paint's shares, and the designer's own comment lines.
#include "ifs/ifs_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "common/version.h"
#include "designer/paint.h"
#include "designer/program.h"
#include "ifs/real_text.h"

namespace {

constexpr int32_t random_values = 32768;  // rand gives 0 to 32767

struct NamedNumber {
  const char* name;
  float value;
};

// Nan is caught first since it compares unequal to everything, zero included. It can turn up only
// in the messages of the checks, because design_to_ifs writes nothing until they pass.
std::string real_text(float value) {
  if (std::isnan(value)) return "nan";
  if (value == 0.0f) return "0";  // the sign of a zero moves no pixel
  return shortest_text(value);
}

// "a = inf" for the first number that is not finite, else "".
std::string first_not_finite(std::initializer_list<NamedNumber> numbers) {
  for (const NamedNumber& number : numbers) {
    if (!std::isfinite(number.value))
      return std::string(number.name) + " = " + real_text(number.value);
  }
  return "";
}

// Covers the six map numbers and also the sizes and spins, which design_to_ifs writes in their own
// comment lines. Slot 0 is the base part. The first bad number in this order is the one reported.
std::string map_problem(const Design& d, int slot) {
  const PartMatrix& m = d.matrices[slot];
  const PartTransform& p = d.parts[slot];
  return first_not_finite({{"a", m.a},
                           {"b", m.b},
                           {"c", m.c},
                           {"d", m.d},
                           {"e", p.move_x},
                           {"f", p.move_y},
                           {"size_x", p.size_x},
                           {"size_y", p.size_y},
                           {"spin_x", p.spin_x},
                           {"spin_y", p.spin_y}});
}

void add_real(std::string& text, float value) {
  text += ' ';
  text += real_text(value);
}

void add_integer(std::string& text, long value) {
  text += ' ';
  text += std::to_string(value);
}

// The map of a slot as "a b c d e f", each after a space.
void add_map(std::string& text, const Design& d, int slot) {
  const PartMatrix& m = d.matrices[slot];
  const PartTransform& p = d.parts[slot];
  for (float value : {m.a, m.b, m.c, m.d, p.move_x, p.move_y}) add_real(text, value);
}

// The random values for which Paint chooses the part: from the previous
// part's threshold up to its own, and for the last part up to the end.
int32_t share_of(const PaintSelection& selection, int part, int part_count) {
  // Each part starts where the one before it ends, so the shares add up to 32768. With three parts
  // and thresholds 20000 and 40000 for the first two, the shares are 20000, 12768 and 0: the clamp
  // to 32768 leaves the last part nothing.
  const int32_t from = part == 1 ? 0 : std::min(selection.part_threshold[part - 1], random_values);
  const int32_t to =
      part == part_count ? random_values : std::min(selection.part_threshold[part], random_values);
  return to - from;
}

bool is_name_character(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would fail the test against the
  // space; the cast lets the bytes of UTF-8 letters through.
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && byte != 0x7f && c != '{' && c != '}' && c != ';';
}

}  // namespace

// Returns the first reason found, or "" when the design can be written. The counts are tested
// before the loops, which use them as bounds for indexing the arrays.
std::string design_export_problem(const Design& d) {
  if (d.part_count <= 0) return "it has no parts";
  if (d.part_count > max_parts) {
    return "it has " + std::to_string(d.part_count) + " parts, more than " +
           std::to_string(max_parts);
  }
  if (d.point_count < 1 || d.point_count > max_points) {
    return "it has " + std::to_string(d.point_count) + " points, not 1 to " +
           std::to_string(max_points);
  }
  if (const std::string what = map_problem(d, 0); !what.empty()) {
    return "the base part has a number that is not finite (" + what + ")";
  }
  if (!std::isfinite(d.aspect)) return "the aspect is not finite (" + real_text(d.aspect) + ")";
  for (int i = 0; i < d.point_count; ++i) {
    const std::string what = first_not_finite({{"x", d.points[i].x}, {"y", d.points[i].y}});
    if (!what.empty()) {
      return "point " + std::to_string(i + 1) + " has a number that is not finite (" + what + ")";
    }
  }
  for (int slot = 1; slot <= d.part_count; ++slot) {
    const std::string what = map_problem(d, slot);
    if (!what.empty()) {
      return "part " + std::to_string(slot) + " has a number that is not finite (" + what + ")";
    }
  }
  return "";
}

// Returns "" for a design that design_export_problem rejects; ask that function for the reason.
// The name goes in as given, so it has to be one that is_design_name accepts: a brace, semicolon
// or line break would change the structure of the text.
std::string design_to_ifs(const Design& d, std::string_view name, int16_t menu_row_shown,
                          const std::array<uint32_t, 16>& palette) {
  if (!design_export_problem(d).empty()) return "";
  std::string text = std::string("; Arboria design, exported by arboria-replay ") +
                     arboria_version + "\n" + std::string(name) + " {\n";
  text += "; arboria base";
  add_map(text, d, 0);
  text += "\n; arboria aspect";
  add_real(text, d.aspect);
  text += "\n; arboria levels";
  add_integer(text, d.level_count);
  text += "\n; arboria palette";
  for (const uint32_t entry : palette) {
    // Lowest byte first, and the top byte is left out: 0x00112233 gives 51 34 17. The 16 entries
    // make 48 numbers.
    for (int shift : {0, 8, 16}) add_integer(text, (entry >> shift) & 0xff);
  }
  text += "\n; arboria points";
  for (int i = 0; i < d.point_count; ++i) {
    add_real(text, d.points[i].x);
    add_real(text, d.points[i].y);
  }
  text += '\n';
  // Starts at slot 0, so the base part's sizes and spins are kept too; the colors and map loops
  // below start at 1.
  for (int slot = 0; slot <= d.part_count; ++slot) {
    const PartTransform& p = d.parts[slot];
    text += "; arboria part";
    add_integer(text, slot);
    for (const float value : {p.size_x, p.size_y, p.spin_x, p.spin_y}) add_real(text, value);
    text += '\n';
  }
  text += "; arboria selected";
  for (const int16_t value : {d.current_part, d.current_point, d.point_mode}) {
    add_integer(text, value);
  }
  text += "\n; arboria menu";
  add_integer(text, menu_row_shown);
  text += '\n';
  for (int part = 1; part <= d.part_count; ++part) {
    text += "; arboria colors";
    add_integer(text, part);
    for (const int16_t color : d.colors[part]) add_integer(text, color);
    text += '\n';
  }
  // Taken once for the whole design, so that the shares of neighbouring parts are cut from the
  // same thresholds.
  const PaintSelection selection = prepare_paint_selection(d);
  for (int part = 1; part <= d.part_count; ++part) {
    std::string line;
    add_map(line, d, part);
    // A share of at most 32768 over 32768 is exact in a float.
    add_real(line, static_cast<float>(share_of(selection, part, d.part_count)) /
                       static_cast<float>(random_values));
    text += std::string_view(line).substr(1);  // the space before a
    text += '\n';
  }
  text += "}\n";
  return text;
}

bool is_design_name(std::string_view name) {
  // all_of is true for an empty range, hence the separate test.
  return !name.empty() && std::all_of(name.begin(), name.end(), is_name_character);
}

// Gives "" or a name that is_design_name accepts: "out/my fern.v2.ifs" becomes "my_fern.v2", and a
// path ending in a slash gives "".
std::string design_name_from_path(std::string_view path) {
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, which keeps the whole path.
  std::string_view base = path.substr(path.rfind('/') + 1);
  if (base == "." || base == "..") return "";
  const size_t dot = base.rfind('.');
  // Only the last extension goes. A dot in first place stays, or ".ifs" would leave an empty name.
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  std::string name(base);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !is_name_character(c); }, '_');
  return name;
}
