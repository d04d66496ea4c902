// Writing a design as an IFS file: the checks that keep a file readable, the
// map lines with Paint's shares, and the designer's own comment lines.
#include "ifs/ifs_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "common/version.h"
#include "designer/paint.h"
#include "designer/program.h"

namespace {

constexpr int32_t random_values = 32768;  // rand gives 0 to 32767

struct NamedNumber {
  const char* name;
  float value;
};

#if !defined(__cpp_lib_to_chars)
// For a C++ library without to_chars of floats (the browser build's): what
// it writes, through the C library. The fewest significant digits that read
// back as value, then written plain or with an exponent, whichever is
// shorter, plain on a tie.
std::string shortest_text(float value) {
  char scientific[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  const std::string text = scientific;  // [-]d[.ddd]e(+|-)XX
  const size_t e = text.find('e');
  const bool negative = text[0] == '-';
  std::string mantissa;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (text[i] != '.') mantissa += text[i];
  }
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string plain = negative ? "-" : "";
  const auto count = static_cast<int>(mantissa.size());
  if (exponent + 1 >= count) {
    // A whole number is written plain with all its own digits.
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    plain = whole;
  } else if (exponent >= 0) {
    plain += mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." +
             mantissa.substr(static_cast<size_t>(exponent + 1));
  } else {
    plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  return plain.size() <= text.size() ? plain : text;
}
#endif

std::string real_text(float value) {
  if (std::isnan(value)) return "nan";
  if (value == 0.0f) return "0";  // the sign of a zero moves no pixel
#if defined(__cpp_lib_to_chars)
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
#else
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return shortest_text(value);
#endif
}

// "a = inf" for the first number that is not finite, else "".
std::string first_not_finite(std::initializer_list<NamedNumber> numbers) {
  for (const NamedNumber& number : numbers) {
    if (!std::isfinite(number.value))
      return std::string(number.name) + " = " + real_text(number.value);
  }
  return "";
}

std::string map_problem(const Design& d, int slot) {
  const PartMatrix& m = d.matrices[slot];
  const PartTransform& p = d.parts[slot];
  return first_not_finite(
      {{"a", m.a}, {"b", m.b}, {"c", m.c}, {"d", m.d}, {"e", p.move_x}, {"f", p.move_y}});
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
  const int32_t from = part == 1 ? 0 : std::min(selection.part_threshold[part - 1], random_values);
  const int32_t to =
      part == part_count ? random_values : std::min(selection.part_threshold[part], random_values);
  return to - from;
}

bool is_name_character(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte > ' ' && byte != 0x7f && c != '{' && c != '}' && c != ';';
}

}  // namespace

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

std::string design_to_ifs(const Design& d, std::string_view name) {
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
  for (const uint32_t entry : startup_palette) {
    for (int shift : {0, 8, 16}) add_integer(text, (entry >> shift) & 0xff);
  }
  text += "\n; arboria points";
  for (int i = 0; i < d.point_count; ++i) {
    add_real(text, d.points[i].x);
    add_real(text, d.points[i].y);
  }
  text += '\n';
  for (int part = 1; part <= d.part_count; ++part) {
    text += "; arboria colors";
    add_integer(text, part);
    for (const int16_t color : d.colors[part]) add_integer(text, color);
    text += '\n';
  }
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
  return !name.empty() && std::all_of(name.begin(), name.end(), is_name_character);
}

std::string design_name_from_path(std::string_view path) {
  std::string_view base = path.substr(path.rfind('/') + 1);
  if (base == "." || base == "..") return "";
  const size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  std::string name(base);
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !is_name_character(c); }, '_');
  return name;
}
