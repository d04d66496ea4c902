// The IFS text reader: a line at a time, with `{` and `}` as tokens of their
// own wherever they stand and everything after `;` a comment.
#include "ifs/ifs_reader.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>
#include <unordered_map>

namespace {

constexpr size_t map_numbers = 7;                 // a b c d e f p
constexpr size_t three_dimensional_numbers = 13;  // the 3-D variant: 9 + 3 + p
constexpr int max_level_count = 5;
constexpr int max_palette_component = 63;
constexpr int max_palette_index = 15;
constexpr int max_menu_row = 13;

struct Number {
  double value = 0;
  float single = 0;
};

enum class NumberRead { ok, not_a_number, not_finite };

struct WholeRange {
  int low = 0, high = 0;
};

// Out of range: overflow is not finite, underflow is as good as zero. strtod
// tells them apart; it reads as from_chars does, the program never leaving
// the "C" locale.
template <typename Real>
Real out_of_range_value(std::string_view digits) {
  const std::string text(digits);
  if constexpr (std::is_same_v<Real, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

#ifdef __EMSCRIPTEN__
// The browser build's C++ library reads no reals with from_chars: strtod
// reads the same texts, less the hexadecimal ones it alone takes.
template <typename Real>
NumberRead read_real(std::string_view digits, Real& value) {
  if (digits.find_first_of("xX") != std::string_view::npos) return NumberRead::not_a_number;
  const std::string text(digits);
  char* stop = nullptr;
  if constexpr (std::is_same_v<Real, float>) {
    value = std::strtof(text.c_str(), &stop);
  } else {
    value = std::strtod(text.c_str(), &stop);
  }
  if (text.empty() || stop != text.c_str() + text.size()) return NumberRead::not_a_number;
  return std::isfinite(value) ? NumberRead::ok : NumberRead::not_finite;
}
#else
template <typename Real>
NumberRead read_real(std::string_view digits, Real& value) {
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  if (stop != end) return NumberRead::not_a_number;
  if (error == std::errc::result_out_of_range) {
    value = out_of_range_value<Real>(digits);
  } else if (error != std::errc()) {
    return NumberRead::not_a_number;
  }
  return std::isfinite(value) ? NumberRead::ok : NumberRead::not_finite;
}
#endif

// Integers, decimals and exponents, with an optional leading + or -.
NumberRead read_number(std::string_view token, Number& number) {
  std::string_view digits = token;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '-') return NumberRead::not_a_number;
  }
  if (digits.empty()) return NumberRead::not_a_number;
  const NumberRead read = read_real(digits, number.value);
  if (read != NumberRead::ok) return read;
  // A double that is finite may still be beyond a float, which is then
  // infinite: only exported designs, which hold the designer's floats, are
  // refused for that.
  read_real(digits, number.single);
  return NumberRead::ok;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Calls take(token) for each token of the line before its first ';', '{' and '}' being tokens of
// their own wherever they stand, until take returns false; then returns false. Else returns true,
// with comment set to what follows the ';' when there is one. Nothing is kept per token, so a
// long line costs no more memory than a short one.
template <typename Take>
bool read_tokens(std::string_view line, std::optional<std::string_view>& comment,
                 const Take& take) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == ';') {
      comment = line.substr(i + 1);
      return true;
    } else if (c == '{' || c == '}') {
      if (!take(line.substr(i, 1))) return false;
      ++i;
    } else {
      const size_t start = i;
      while (i < line.size() && !is_blank(line[i]) && line[i] != ';' && line[i] != '{' &&
             line[i] != '}') {
        ++i;
      }
      if (!take(line.substr(start, i - start))) return false;
    }
  }
  return true;
}

// The words of a comment: the first few, and how many there are in all.
struct CommentWords {
  std::vector<std::string_view> first;
  size_t count = 0;
};

// The words of the longest `; arboria` line: 'arboria', its key and the palette's 48 numbers.
constexpr size_t most_comment_words_kept = 2 + 3 * ifs_palette_size;

CommentWords words_of(std::string_view text) {
  CommentWords words;
  size_t i = 0;
  while (i < text.size()) {
    if (is_blank(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (words.first.size() < most_comment_words_kept) {
      words.first.push_back(text.substr(start, i - start));
    }
    ++words.count;
  }
  return words;
}

// "(3D)" or "(3d)", standing on its own after a name or ending it, as in `3dfern(3D)`.
bool ends_with_three_dimensional_mark(std::string_view token) {
  if (token.size() < 4) return false;
  const std::string_view mark = token.substr(token.size() - 4);
  return mark[0] == '(' && mark[1] == '3' && (mark[2] == 'd' || mark[2] == 'D') && mark[3] == ')';
}

// A token as a message shows it: a long one is cut, so that the message stays one readable line.
std::string quoted(std::string_view text) {
  constexpr size_t longest_shown = 40;
  if (text.size() <= longest_shown) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, longest_shown)) + "...'";
}

// Which `; arboria` lines a design has had, for the check at its end.
struct LookLines {
  int first = 0;  // the first `; arboria` line, 0 for none
  int base = 0, aspect = 0, levels = 0, palette = 0;
  int points = 0, selected = 0, menu = 0;
  std::vector<int> colors;  // per part, the line that gave its colours
  std::vector<int> axes;    // per slot, the line that gave its sizes and spins
};

class IfsReader {
 public:
  IfsReader(std::vector<IfsDesign>& designs, std::vector<SkippedDesign>& skipped, IfsError& error)
      : designs_(designs), skipped_(skipped), error_(error) {}

  bool read_line(std::string_view line) {
    ++line_number_;
    for (const char c : line) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 0x20 && !is_blank(c)) {
        return fail(line_number_, "a control character (code " + std::to_string(code) + ")");
      }
    }
    std::optional<std::string_view> comment;
    if (!read_tokens(line, comment, [this](std::string_view token) { return read_token(token); })) {
      return false;
    }
    if (state_ == State::inside && !finish_numbers()) return false;
    if (state_ == State::inside && comment) return read_comment(*comment);
    return true;
  }

  bool finish() {
    if (state_ == State::after_name) {
      return fail(designs_.back().line, "design " + quoted(designs_.back().name) + " has no '{'");
    }
    if (state_ == State::inside || state_ == State::skipping) {
      const std::string& name =
          state_ == State::inside ? designs_.back().name : skipped_.back().name;
      return fail(brace_line_, "the '{' of design " + quoted(name) + " is never closed");
    }
    if (designs_.empty() && !skipped_.empty()) return fail(skipped_[0].line, skipped_[0].reason);
    if (designs_.empty()) return fail(0, "no design in the file");
    return true;
  }

 private:
  // skipping: inside a design that cannot be used, up to its '}'.
  enum class State { outside, after_name, inside, skipping };

  bool fail(int line, const std::string& message) {
    error_ = {line, message};
    return false;
  }

  bool read_token(std::string_view token) {
    switch (state_) {
      case State::outside:
        return start_design(token);
      case State::after_name:
        return open_design(token);
      case State::inside:
        return read_inside(token);
      case State::skipping:
        if (token == "{") brace_line_ = line_number_;
        if (token == "}") state_ = State::outside;
        return true;
    }
    return false;
  }

  // Passes over the design being read: its name stays taken, its lines up to '}' are not read.
  void skip_design(int line, const std::string& reason) {
    skipped_.push_back({designs_.back().name, line, reason});
    designs_.pop_back();
    numbers_.clear();
    numbers_on_line_ = 0;
    state_ = State::skipping;
  }

  bool start_design(std::string_view token) {
    if (token == "}") return fail(line_number_, "'}' without a design to close");
    if (token == "{") return fail(line_number_, "'{' without a design name before it");
    const auto [earlier, first] = name_lines_.try_emplace(std::string(token), line_number_);
    if (!first) {
      return fail(line_number_, "a second design named " + quoted(token) +
                                    " (the first is at line " + std::to_string(earlier->second) +
                                    ")");
    }
    designs_.push_back({std::string(token), line_number_, 0, {}, std::nullopt});
    look_lines_ = {};
    state_ = State::after_name;
    if (ends_with_three_dimensional_mark(token)) {
      skip_design(line_number_,
                  "design " + quoted(token) + " is three-dimensional, which is not supported");
    }
    return true;
  }

  bool open_design(std::string_view token) {
    const std::string name = designs_.back().name;
    if (token.size() == 4 && ends_with_three_dimensional_mark(token)) {
      skip_design(line_number_,
                  "design " + quoted(name) + " is three-dimensional, which is not supported");
      return true;
    }
    if (token != "{") {
      Number number;
      if (read_number(token, number) != NumberRead::not_a_number) {
        return fail(line_number_, "numbers outside a design (maps stand between '{' and '}')");
      }
      return fail(line_number_, "expected '{' after the design name " + quoted(name));
    }
    brace_line_ = line_number_;
    state_ = State::inside;
    return true;
  }

  bool read_inside(std::string_view token) {
    if (token == "{") {
      return fail(line_number_, "'{' inside design " + quoted(designs_.back().name));
    }
    if (token == "}") {
      if (!finish_numbers()) return false;
      if (state_ == State::skipping) {  // its last line made it three-dimensional
        state_ = State::outside;
        return true;
      }
      state_ = State::outside;
      return close_design();
    }
    Number number;
    switch (read_number(token, number)) {
      case NumberRead::ok:
        // Past the 13 of a three-dimensional map, a line's numbers are only counted.
        if (numbers_.size() <= three_dimensional_numbers) numbers_.push_back(number);
        ++numbers_on_line_;
        return true;
      case NumberRead::not_finite:
        return fail(line_number_, "the number " + quoted(token) + " is not finite");
      case NumberRead::not_a_number:
        break;
    }
    return fail(line_number_, quoted(token) + " is not a number");
  }

  // The numbers of one line inside a design make one map.
  bool finish_numbers() {
    if (numbers_on_line_ == 0) return true;
    const size_t count = numbers_on_line_;
    numbers_on_line_ = 0;
    std::vector<Number> numbers;
    numbers.swap(numbers_);
    if (count == three_dimensional_numbers) {
      skip_design(line_number_, "three-dimensional maps (13 numbers) are not supported");
      return true;
    }
    if (count != map_numbers) {
      return fail(line_number_,
                  "a map needs 7 numbers (a b c d e f p), not " + std::to_string(count));
    }
    IfsMap map;
    for (size_t i = 0; i < 6; ++i) {
      map.coefficients[i] = numbers[i].value;
      map.single[i] = numbers[i].single;
    }
    map.probability = numbers[6].value;
    map.single_probability = numbers[6].single;
    map.line = line_number_;
    if (map.probability < 0) return fail(line_number_, "a negative probability");
    IfsDesign& design = designs_.back();
    if (design.maps.size() == max_ifs_maps) {
      return fail(line_number_, "design " + quoted(design.name) + " has more than " +
                                    std::to_string(max_ifs_maps) + " maps");
    }
    design.maps.push_back(map);
    return true;
  }

  bool close_design() {
    IfsDesign& design = designs_.back();
    design.end_line = line_number_;
    if (design.maps.empty()) {
      return fail(design.line, "design " + quoted(design.name) + " has no maps");
    }
    double total = 0;
    for (const IfsMap& map : design.maps) total += map.probability;
    if (total == 0) {
      return fail(design.line, "every probability of design " + quoted(design.name) + " is zero");
    }
    if (!std::isfinite(total)) {
      return fail(design.line, "the probabilities of design " + quoted(design.name) +
                                   " add up to more than any number");
    }
    return check_look();
  }

  // The `; arboria` lines come all together or not at all.
  bool check_look() {
    const IfsDesign& design = designs_.back();
    if (look_lines_.first == 0) return true;
    const struct {
      int line;
      const char* key;
    } required[] = {{look_lines_.base, "base"},
                    {look_lines_.aspect, "aspect"},
                    {look_lines_.levels, "levels"},
                    {look_lines_.palette, "palette"}};
    for (const auto& [line, key] : required) {
      if (line == 0) {
        return fail(look_lines_.first, "the '; arboria' lines of design " + quoted(design.name) +
                                           " lack '; arboria " + key + "'");
      }
    }
    const size_t parts = design.maps.size();
    for (size_t part = parts; part < look_lines_.colors.size(); ++part) {
      if (look_lines_.colors[part] != 0) {
        return fail(look_lines_.colors[part], "colours for part " + std::to_string(part + 1) +
                                                  ", but the design has " + std::to_string(parts) +
                                                  " maps");
      }
    }
    for (size_t slot = parts + 1; slot < look_lines_.axes.size(); ++slot) {
      if (look_lines_.axes[slot] != 0) {
        return fail(look_lines_.axes[slot], "sizes for part " + std::to_string(slot) +
                                                ", but the design has " + std::to_string(parts) +
                                                " maps");
      }
    }
    for (size_t part = 0; part < parts; ++part) {
      if (part >= look_lines_.colors.size() || look_lines_.colors[part] == 0) {
        return fail(look_lines_.first, "the '; arboria' lines of design " + quoted(design.name) +
                                           " give no colours for part " + std::to_string(part + 1));
      }
    }
    return check_designer_floats();
  }

  // An exported design's maps are the designer's floats, and are used as such: each must be
  // finite as a float, and some probability above zero as a float.
  bool check_designer_floats() {
    const IfsDesign& design = designs_.back();
    bool chosen = false;
    for (const IfsMap& map : design.maps) {
      bool finite = std::isfinite(map.single_probability);
      for (const float n : map.single) finite = finite && std::isfinite(n);
      if (!finite) {
        return fail(map.line,
                    "a number of this map is beyond single precision, as the "
                    "designer holds it");
      }
      chosen = chosen || map.single_probability > 0;
    }
    if (!chosen) {
      return fail(design.line, "every probability of design " + quoted(design.name) +
                                   " is zero in single precision, as the designer holds it");
    }
    return true;
  }

  // Reads count numbers after the key: whole ones from whole->low to whole->high, or else the
  // designer's floats, which must be finite as floats.
  bool read_values(const CommentWords& words, size_t count, std::vector<Number>& out,
                   std::optional<WholeRange> whole = std::nullopt) {
    const std::string key(words.first[1]);
    if (words.count - 2 != count) {
      return fail(line_number_, "'; arboria " + key + "' needs " + std::to_string(count) +
                                    (count == 1 ? " number" : " numbers") + ", not " +
                                    std::to_string(words.count - 2));
    }
    for (size_t i = 2; i < words.first.size(); ++i) {
      Number number;
      const NumberRead read = read_number(words.first[i], number);
      if (read == NumberRead::not_a_number) {
        return fail(line_number_, quoted(words.first[i]) + " is not a number");
      }
      if (read == NumberRead::not_finite) {
        return fail(line_number_, "the number " + quoted(words.first[i]) + " is not finite");
      }
      if (!whole && !std::isfinite(number.single)) {
        return fail(line_number_, "the number " + quoted(words.first[i]) +
                                      " is beyond single precision, as the designer holds it");
      }
      if (whole && (number.value != std::floor(number.value) || number.value < whole->low ||
                    number.value > whole->high)) {
        return fail(line_number_, "'; arboria " + key + "' takes whole numbers from " +
                                      std::to_string(whole->low) + " to " +
                                      std::to_string(whole->high) + ", not " +
                                      quoted(words.first[i]));
      }
      out.push_back(number);
    }
    return true;
  }

  bool note_line(int& seen, const std::string& key) {
    if (seen != 0) {
      return fail(line_number_, "a second '; arboria " + key + "' (the first is at line " +
                                    std::to_string(seen) + ")");
    }
    seen = line_number_;
    return true;
  }

  bool read_comment(std::string_view comment) {
    const CommentWords words = words_of(comment);
    if (words.count < 2 || words.first[0] != "arboria") return true;  // a comment like any other
    IfsDesign& design = designs_.back();
    if (!design.look) design.look.emplace();
    if (look_lines_.first == 0) look_lines_.first = line_number_;
    DesignerLook& look = *design.look;
    const std::string key(words.first[1]);
    std::vector<Number> values;
    if (key == "base") {
      if (!note_line(look_lines_.base, key) || !read_values(words, 6, values)) {
        return false;
      }
      for (size_t i = 0; i < 6; ++i) look.base[i] = values[i].single;
    } else if (key == "aspect") {
      if (!note_line(look_lines_.aspect, key) || !read_values(words, 1, values)) {
        return false;
      }
      look.aspect = values[0].single;
    } else if (key == "levels") {
      if (!note_line(look_lines_.levels, key) ||
          !read_values(words, 1, values, WholeRange{1, max_level_count})) {
        return false;
      }
      look.level_count = static_cast<int>(values[0].value);
    } else if (key == "palette") {
      if (!note_line(look_lines_.palette, key) ||
          !read_values(words, 3 * ifs_palette_size, values, WholeRange{0, max_palette_component})) {
        return false;
      }
      for (size_t i = 0; i < values.size(); ++i) {
        look.palette[i / 3][i % 3] = static_cast<uint8_t>(values[i].value);
      }
    } else if (key == "colors") {
      return read_colors(words, look);
    } else if (key == "points") {
      return note_line(look_lines_.points, key) && read_points(words, look);
    } else if (key == "part") {
      return read_axes(words, look);
    } else if (key == "selected") {
      if (!note_line(look_lines_.selected, key) ||
          !read_values(words, 3, values, WholeRange{0, static_cast<int>(max_ifs_maps)})) {
        return false;
      }
      look.selected = {static_cast<int>(values[0].value), static_cast<int>(values[1].value),
                       static_cast<int>(values[2].value)};
    } else if (key == "menu") {
      if (!note_line(look_lines_.menu, key) ||
          !read_values(words, 1, values, WholeRange{0, max_menu_row})) {
        return false;
      }
      look.menu_row = static_cast<int>(values[0].value);
    }
    return true;  // other keys, for later versions, are passed over
  }

  bool read_points(const CommentWords& words, DesignerLook& look) {
    const size_t count = words.count - 2;
    if (count == 0 || count % 2 != 0 || count > 2 * max_ifs_points) {
      return fail(line_number_, "'; arboria points' needs x y pairs of 1 to " +
                                    std::to_string(max_ifs_points) + " points, not " +
                                    std::to_string(count) + " numbers");
    }
    std::vector<Number> values;
    if (!read_values(words, count, values)) return false;
    for (size_t i = 0; i < count; i += 2) {
      look.points.push_back({values[i].single, values[i + 1].single});
    }
    return true;
  }

  // `; arboria part SLOT size_x size_y spin_x spin_y`, slot 0 the base part.
  bool read_axes(const CommentWords& words, DesignerLook& look) {
    std::vector<Number> values;
    if (!read_values(words, 5, values)) return false;
    const double slot_value = values[0].value;
    if (slot_value != std::floor(slot_value) || slot_value < 0 ||
        slot_value > static_cast<double>(max_ifs_maps)) {
      return fail(line_number_, "'; arboria part' takes a part number from 0 to " +
                                    std::to_string(max_ifs_maps) + ", not " +
                                    quoted(words.first[2]));
    }
    const auto slot = static_cast<size_t>(slot_value);
    if (look_lines_.axes.size() <= slot) look_lines_.axes.resize(slot + 1, 0);
    if (!note_line(look_lines_.axes[slot], "part " + std::to_string(slot))) return false;
    if (look.axes.size() <= slot) look.axes.resize(slot + 1);
    look.axes[slot] = std::array<float, 4>{values[1].single, values[2].single, values[3].single,
                                           values[4].single};
    return true;
  }

  bool read_colors(const CommentWords& words, DesignerLook& look) {
    std::vector<Number> values;
    if (!read_values(words, 1 + ifs_color_levels, values,
                     WholeRange{0, static_cast<int>(max_ifs_maps)})) {
      return false;
    }
    const auto part = static_cast<size_t>(values[0].value);
    if (part == 0) return fail(line_number_, "'; arboria colors' counts parts from 1");
    for (size_t i = 1; i < values.size(); ++i) {
      if (values[i].value > max_palette_index) {
        return fail(line_number_, "palette index " + quoted(words.first[i + 1]) +
                                      " is beyond 15 in '; arboria colors'");
      }
    }
    if (look_lines_.colors.size() < part) look_lines_.colors.resize(part, 0);
    if (!note_line(look_lines_.colors[part - 1], "colors " + std::to_string(part))) return false;
    if (look.colors.size() < part) look.colors.resize(part);
    for (int level = 0; level < ifs_color_levels; ++level) {
      look.colors[part - 1][static_cast<size_t>(level)] =
          static_cast<int16_t>(values[static_cast<size_t>(level) + 1].value);
    }
    return true;
  }

  std::vector<IfsDesign>& designs_;
  std::vector<SkippedDesign>& skipped_;
  IfsError& error_;
  State state_ = State::outside;
  int line_number_ = 0;
  int brace_line_ = 0;
  std::vector<Number> numbers_;                      // the first numbers of the line being read
  size_t numbers_on_line_ = 0;                       // and how many it has
  std::unordered_map<std::string, int> name_lines_;  // where each design's name stands
  LookLines look_lines_;
};

}  // namespace

bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs,
              std::vector<SkippedDesign>& skipped, IfsError& error) {
  designs.clear();
  skipped.clear();
  IfsReader reader(designs, skipped, error);
  constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";  // as some editors write
  size_t start = text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!reader.read_line(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return reader.finish();
}

bool read_ifs(std::string_view text, std::vector<IfsDesign>& designs, IfsError& error) {
  std::vector<SkippedDesign> skipped;
  return read_ifs(text, designs, skipped, error);
}
