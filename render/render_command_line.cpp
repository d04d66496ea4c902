// render's options, read with the shared command line reader.
#include "render/render_command_line.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "ifs/ifs_reader.h"

namespace {

// In the order of the options table below.
enum RenderOption {
  // The values count from 0 and serve twice: as the index into options and as the bit number in
  // read_render_command_line's record of options seen. A new option therefore goes at the same
  // position in both lists, and it needs a case in read_option as well.
  name_option,
  size_option,
  points_option,
  method_option,
  seed_option,
  threads_option,
  output_option,
  faithful_option,
  quiet_option,
  list_designs_option,
  view_option,
  margin_option,
  colour_option,
  palette_option,
  background_option,
  supersample_option,
  gamma_option,
  brightness_option,
  smooth_option,
  levels_option,
  line_width_option,
  to_option,
  frames_option,
  spin_option,
};

// Each entry holds the name without its dashes, the placeholder for its value and the help text. A
// null placeholder marks an option without a value; read_option sets a flag for those and does not
// look at argument.value.
constexpr ProgramOption options[] = {
    {"name", "NAME", "the design to render, in a file that holds several"},
    {"size", "WxH", "the picture's size in pixels (2560x1920)"},
    {"points", "N", "points to plot (25 a pixel for density, 8 for paint)"},
    {"method", "METHOD",
     "density (log-density shading), paint (the designer's colours), draw (the outlines) or both"},
    {"seed", "S", "the random seed, 0 to 2^64-1 (1)"},
    {"threads", "T", "threads to work with, 1 to 1024 (every core)"},
    {"output", "FILE",
     "the file to write: .png, or .svg or .pdf for draw; - for standard output (NAME.png)"},
    {"faithful", nullptr, "the designer's own first Paint, 640 x 480, pixel for pixel"},
    {"quiet", nullptr, "say nothing of the picture once it is made"},
    {"list-designs", nullptr, "list the installed designs, which FILE can name by name alone"},
    {"view", "VIEW", "fit (the attractor, with a margin) or screen (the designer's framing)"},
    {"margin", "F", "the margin of fit on each side, a share of the picture below 0.5 (0.05)"},
    {"colour", "COLOUR", "design, maps (a hue per map) or levels (draw: a hue per level)"},
    {"palette", "NAME", "arboria, viridis, magma, inferno, plasma, cividis or designer"},
    {"background", "B", "black, white or transparent (black)"},
    {"supersample", "N", "density grid pixels per picture pixel each way, 1 to 4 (3)"},
    {"gamma", "G", "the density's gamma, 0.1 to 10 (2.2)"},
    {"brightness", "B", "the density's brightness, 0.01 to 100 (1)"},
    {"smooth", nullptr, "blur sparse regions of the density, the more the sparser"},
    {"levels", "N", "levels of outlines to draw, 0 to 30 (the design's)"},
    {"line-width", "W", "the outlines' width in picture pixels, 0.05 to 100 (1)"},
    {"to", "FILE2", "make a film in which the design turns into the one of FILE2"},
    {"frames", "N", "the film's frames, 1 to 100000 (60)"},
    {"spin", "K", "turn map K once round over the film"},
};
// Catches an entry added to only one of the lists: spin_option is 23, so there must be 24 entries.
// Two entries in swapped order still compile, and each would then be read as the other.
static_assert(std::size(options) == spin_option + 1);

// A whole number in decimal digits alone, from low to high.
bool read_whole(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
  // Empty text is refused first because front() needs a character. Demanding a digit rules out
  // signs and leading spaces.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so stop == end is what refuses "12px";
  // a number too large for 64 bits comes back as an error. value may already hold an out-of-range
  // number when this is false, so callers use it only on true.
  return error == std::errc() && stop == end && value >= low && value <= high;
}

// A number in plain decimal notation, from low to high.
bool read_real(std::string_view text, double low, double high, double& value) {
  // A leading point is allowed, so ".5" is read. The test keeps out "-1", and also "inf" and
  // "nan", which from_chars would accept as numbers.
  if (text.empty() || ((text.front() < '0' || text.front() > '9') && text.front() != '.')) {
    return false;
  }
  const char* end = text.data() + text.size();
  // In the fixed format an exponent is not part of the number: "1e3" stops at the e and fails the
  // stop == end test.
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  return error == std::errc() && stop == end && value >= low && value <= high;
}

// The index of value among the words, or nothing.
template <size_t N>
std::optional<size_t> word_index(const char* value, const char* const (&words)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (std::strcmp(value, words[i]) == 0) return i;
  }
  return std::nullopt;
}

// "--view takes fit or screen, not 'x'".
template <size_t N>
std::string words_message(const char* option, const char* const (&words)[N], const char* value) {
  std::string text = std::string("--") + option + " takes ";
  for (size_t i = 0; i < N; ++i) {
    // The last word is joined by "or" and those between by commas: "density, paint, draw or both".
    text += i == 0 ? "" : (i + 1 == N ? " or " : ", ");
    text += words[i];
  }
  return text + ", not '" + value + "'";
}

// A word's position in its list becomes the enum value in read_word, so each list has to keep its
// enum's order. Reordering one would give its words other meanings without a compile error.
constexpr const char* method_words[] = {"density", "paint", "draw", "both"};
constexpr const char* view_words[] = {"fit", "screen"};
constexpr const char* colour_words[] = {"design", "maps", "levels"};
constexpr const char* background_words[] = {"black", "white", "transparent"};
constexpr const char* palette_words[] = {"arboria", "viridis", "magma",   "inferno",
                                         "plasma",  "cividis", "designer"};

// One of words for an option whose values are an enum in the same order.
template <class Choice, size_t N>
std::optional<int> read_word(const CommandLine& line, const char* option, const char* value,
                             const char* const (&words)[N], std::optional<Choice>& choice) {
  const std::optional<size_t> index = word_index(value, words);
  // The readers share one convention: an empty result means the option was accepted, and a value
  // is the status that ends the reading. On a refusal choice stays as it was.
  if (!index) return refuse_command_line(line, words_message(option, words, value));
  choice = static_cast<Choice>(*index);
  return std::nullopt;
}

// The text is written out beside the bounds because std::to_string would show 0.1 as "0.100000".
// It has to be changed together with low and high; both bounds are allowed values.
struct RealRange {
  double low, high;
  const char* text;  // "0.1 to 10"
};

// Parses into a local number first, so result becomes set only by an accepted value. Later checks
// can then take a set optional to mean that the option was given.
std::optional<int> read_real_option(const CommandLine& line, const char* option, const char* value,
                                    const RealRange& range, std::optional<double>& result) {
  double number = 0;
  if (!read_real(value, range.low, range.high, number)) {
    return refuse_command_line(line, std::string("--") + option + " takes a number from " +
                                         range.text + ", not '" + value + "'");
  }
  result = number;
  return std::nullopt;
}

// high comes as text so that a limit can be shown as "10^12" or "2^64-1" instead of a long row of
// digits.
std::string range_message(const char* option, uint64_t low, const std::string& high,
                          const char* value) {
  return std::string("--") + option + " takes a whole number from " + std::to_string(low) + " to " +
         high + ", not '" + value + "'";
}

// Both bounds are allowed values. high_text changes only the message, never the test, so it has to
// name the same number as high.
struct WholeRange {
  uint64_t low, high;
  const char* high_text = nullptr;  // "10^12"; none: high's digits
};

// T follows from the request's field, while the parsing is done in 64 bits. The cast keeps the
// number only if range.high fits T, so a field's type and its limit belong together.
template <typename T>
std::optional<int> read_whole_option(const CommandLine& line, const char* option, const char* value,
                                     const WholeRange& range, std::optional<T>& result) {
  uint64_t number = 0;
  if (!read_whole(value, range.low, range.high, number)) {
    const std::string high =
        range.high_text != nullptr ? range.high_text : std::to_string(range.high);
    return refuse_command_line(line, range_message(option, range.low, high, value));
  }
  result = static_cast<T>(number);
  return std::nullopt;
}

// Splits at the first x of either case: "640x480" gives "640" and "480". In "640x480x2" the second
// part is "480x2", which read_whole refuses, as it does an empty side in "640x".
std::optional<int> read_size(const CommandLine& line, const char* value, RenderRequest& request) {
  const std::string_view text(value);
  const size_t by = text.find_first_of("xX");
  uint64_t width = 0, height = 0;
  // The missing x has to be tested first: npos + 1 wraps to 0, and the whole text would be taken
  // as the height.
  if (by == std::string_view::npos || !read_whole(text.substr(0, by), min_side, max_side, width) ||
      !read_whole(text.substr(by + 1), min_side, max_side, height)) {
    return refuse_command_line(line, std::string("--size takes WIDTHxHEIGHT, each from ") +
                                         std::to_string(min_side) + " to " +
                                         std::to_string(max_side) + ", not '" + value + "'");
  }
  // Two sides can each be within their limit and still make too large a picture, so the area has
  // its own limit. The product is formed in 64 bits, before the sides are narrowed to 32.
  if (width * height > max_pixels) {
    return refuse_command_line(line, std::string("--size ") + value + " has more than " +
                                         std::to_string(max_pixels) + " pixels (16384x12288 x 4)");
  }
  request.width = static_cast<uint32_t>(width);
  request.height = static_cast<uint32_t>(height);
  return std::nullopt;
}

// Stores one option in the request, or returns the status of a refusal. It judges each value by
// itself; whether options go together is left to read_render_command_line, which has seen them all
// by then.
std::optional<int> read_option(const CommandLine& line, const Argument& argument,
                               RenderRequest& request) {
  const char* value = argument.value;
  const char* option = options[argument.option].name;
  switch (argument.option) {
    case name_option:
      request.name = value;
      break;
    case size_option:
      return read_size(line, value, request);
    case points_option:
      return read_whole_option(line, option, value, {1, max_render_points, "10^12"},
                               request.points);
    case method_option:
      return read_word(line, option, value, method_words, request.method);
    case seed_option:
      return read_whole_option(line, option, value, {0, UINT64_MAX, "2^64-1"}, request.seed);
    case threads_option:
      return read_whole_option(line, option, value, {1, max_threads}, request.threads);
    case output_option:
      // An empty value can be given, as in --output "", and is refused here with a message of its
      // own.
      if (*value == '\0') return refuse_command_line(line, "--output needs a file name");
      request.output = value;
      break;
    case faithful_option:
      request.faithful = true;
      break;
    case quiet_option:
      request.quiet = true;
      break;
    case list_designs_option:
      request.list_designs = true;
      break;
    case view_option:
      return read_word(line, option, value, view_words, request.view);
    case margin_option: {
      double margin = 0;
      // read_real allows its upper bound, so 0.5 needs the second test: 0.49 passes, 0.5 does not.
      // With half the picture as margin on each side no room would be left. The open upper end is
      // also why read_real_option, whose ranges include both ends, is not used.
      if (!read_real(value, 0, 0.5, margin) || margin >= 0.5) {
        return refuse_command_line(
            line, std::string("--margin takes a number from 0 to below 0.5, not '") + value + "'");
      }
      request.margin = margin;
      break;
    }
    case colour_option:
      return read_word(line, option, value, colour_words, request.colour);
    case palette_option:
      return read_word(line, option, value, palette_words, request.palette);
    case background_option:
      return read_word(line, option, value, background_words, request.background);
    case supersample_option:
      return read_whole_option(line, option, value, {1, max_supersample}, request.supersample);
    case gamma_option:
      return read_real_option(line, option, value, {0.1, 10, "0.1 to 10"}, request.gamma);
    case brightness_option:
      return read_real_option(line, option, value, {0.01, 100, "0.01 to 100"}, request.brightness);
    case smooth_option:
      request.smooth = true;
      break;
    case levels_option:
      return read_whole_option(line, option, value, {0, max_draw_levels}, request.levels);
    case line_width_option:
      return read_real_option(line, option, value, {0.05, 100, "0.05 to 100"}, request.line_width);
    case to_option:
      if (*value == '\0') return refuse_command_line(line, "--to needs a file name");
      request.to = value;
      break;
    case frames_option:
      return read_whole_option(line, option, value, {1, max_frames}, request.frames);
    case spin_option:
      // Maps are counted from 1 here. The bound is a constant because no design is at hand while
      // options are read, so a K beyond the design's own maps passes this test.
      return read_whole_option(line, option, value, {1, max_ifs_maps}, request.spin);
  }
  // The cases that break out of the switch have stored their value and end here as accepted.
  return std::nullopt;
}

// --faithful is the designer's picture: nothing of it can be chosen.
std::optional<int> check_faithful(const CommandLine& line, const RenderRequest& request) {
  // Pairs each option that would change the picture with whether it was given. --size needs only
  // the width, since read_size sets both sides together. --name, --output and --quiet are not in
  // the table and may go with --faithful. A new option that affects the picture needs a row here.
  const struct {
    bool given;
    const char* option;
  } settings[] = {
      {request.width.has_value(), "--size"},
      {request.points.has_value(), "--points"},
      {request.method.has_value(), "--method"},
      {request.threads.has_value(), "--threads"},
      {request.seed.has_value(), "--seed"},
      {request.view.has_value(), "--view"},
      {request.margin.has_value(), "--margin"},
      {request.colour.has_value(), "--colour"},
      {request.palette.has_value(), "--palette"},
      {request.background.has_value(), "--background"},
      {request.supersample.has_value(), "--supersample"},
      {request.gamma.has_value(), "--gamma"},
      {request.brightness.has_value(), "--brightness"},
      {request.smooth, "--smooth"},
      {request.levels.has_value(), "--levels"},
      {request.line_width.has_value(), "--line-width"},
      {request.to != nullptr, "--to"},
      {request.frames.has_value(), "--frames"},
      {request.spin.has_value(), "--spin"},
  };
  // The first given option in table order is named, not the first on the command line: with --seed
  // 5 --size 640x480 the message speaks of --size.
  for (const auto& [given, option] : settings) {
    if (given) {
      return refuse_command_line(line, std::string("--faithful paints as the designer does: ") +
                                           option + " cannot be given with it");
    }
  }
  return std::nullopt;
}

}  // namespace

// The usage line and the details are written by hand, apart from the options table. A new option
// or a new word for a value has to be added here too, or the help will not show it.
const ProgramTexts render_texts{
    .name = "render",
    .arguments =
        "FILE [--name NAME] [--size WxH] [--points N] [--method density|paint|draw|both] "
        "[--seed S] [--threads T] [--output FILE] [--faithful] [--quiet] [--view fit|screen] "
        "[--margin F] [--colour design|maps|levels] [--palette NAME] "
        "[--background black|white|transparent] [--supersample N] [--gamma G] [--brightness B] "
        "[--smooth] [--levels N] [--line-width W] [--to FILE2 [--frames N] [--spin K]] | "
        "--list-designs | --help | --version",
    .usage_notes = nullptr,
    .purpose = "Renders a design of an IFS file as a large picture, as line art or as a film.",
    .details =
        "FILE holds designs in the common IFS format: NAME { a b c d e f p ... },\n"
        "  where x' = a x + b y + e, y' = c x + d y + f, chosen with probability p;\n"
        "  ';' starts a comment. Without --name, a file with several designs has\n"
        "  their names listed, one a line; a design that cannot be used (a\n"
        "  three-dimensional one) is listed as skipped, with the reason.\n"
        "  Designs written by replay --export-ifs keep the designer's colours;\n"
        "  every design is fitted to its attractor (--view screen keeps the\n"
        "  designer's framing), and a design whose maps share one colour is\n"
        "  coloured by map from the palette.\n"
        "FILE may be the name of an installed design alone, such as fern or\n"
        "  fern.ifs (PREFIX/share/arboria/designs; --list-designs lists them).\n"
        "With --to, a film (.webm: VP9, .mp4: H.264, else a folder of PNGs) in\n"
        "  which each map turns into the same map of FILE2's design.\n"
        "The same file, options and seed give the same picture, whatever --threads.\n"
        "Once made, one line on standard output names the picture, its size, the\n"
        "  points and the time it took, unless --quiet.\n",
    .manual = "arboria-render",
    .options = options,
    .takes_operands = true,
};

// Works in two steps: the loop takes the arguments one at a time into request, then the tests
// after it compare them with each other. Those wait for the end because options and FILE may come
// in any order. An empty result means the request can be carried out; otherwise the value is the
// status to end with.
std::optional<int> read_render_command_line(CommandLine& line, RenderRequest& request) {
  // Bit n stands for option n. The 24 options use bits 0 to 23; beyond 32 options a wider type is
  // needed, as the shift below would be undefined.
  uint32_t given = 0;  // a bit for each option seen
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    // The shared reader has already settled the outcome, so its status is passed on unchanged.
    if (argument.kind == ArgumentKind::stop) return argument.status;
    if (argument.kind == ArgumentKind::operand) {
      if (request.file != nullptr) {
        return refuse_command_line(line,
                                   std::string("unexpected argument '") + argument.value + "'");
      }
      request.file = argument.value;
      continue;
    }
    const uint32_t bit = uint32_t{1} << argument.option;
    // Tested before the value is read, so a second --size is refused even if it repeats the first,
    // and neither of two values silently wins.
    if ((given & bit) != 0) {
      return refuse_command_line(line,
                                 std::string("give --") + options[argument.option].name + " once");
    }
    given |= bit;
    if (const auto status = read_option(line, argument, request)) return status;
  }
  // Handled before the test for a missing file, because listing needs none. The checks between the
  // other options are passed over as well.
  if (request.list_designs) {
    if (request.file != nullptr) {
      return refuse_command_line(line, "--list-designs takes no FILE");
    }
    return std::nullopt;
  }
  if (request.file == nullptr) return refuse_command_line(line, "no file given");
  // Comes before the film test because check_faithful covers --to, --frames and --spin itself:
  // --faithful with --frames 10 is told about --faithful, not asked for --to.
  if (request.faithful) return check_faithful(line, request);
  // The optionals are tested for being given, not for their numbers. --to alone is accepted, as
  // the other two only shape the film.
  if (request.to == nullptr && (request.frames || request.spin)) {
    return refuse_command_line(line, "--frames and --spin make a film: give --to FILE too");
  }
  return std::nullopt;
}
