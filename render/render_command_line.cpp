// render's options, read with the shared command line reader.
#include "render/render_command_line.h"

#include <charconv>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// In the order of the options table below.
enum RenderOption {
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
};

constexpr ProgramOption options[] = {
    {"name", "NAME", "the design to render, in a file that holds several"},
    {"size", "WxH", "the picture's size in pixels (2560x1920)"},
    {"points", "N", "points to plot (25 a pixel for density, 8 for paint)"},
    {"method", "METHOD", "density (log-density shading) or paint (the designer's colours)"},
    {"seed", "S", "the random seed, 0 to 2^64-1 (1)"},
    {"threads", "T", "threads to work with, 1 to 1024 (every core)"},
    {"output", "FILE", "the PNG file, - for standard output (NAME.png in the current folder)"},
    {"faithful", nullptr, "the designer's own first Paint, 640 x 480, pixel for pixel"},
    {"quiet", nullptr, "say nothing of the picture once it is made"},
    {"list-designs", nullptr, "list the installed designs, which FILE can name by name alone"},
};
static_assert(std::size(options) == list_designs_option + 1);

// A whole number in decimal digits alone, from low to high.
bool read_whole(std::string_view text, uint64_t low, uint64_t high, uint64_t& value) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && value >= low && value <= high;
}

std::string range_message(const char* option, uint64_t low, const std::string& high,
                          const char* value) {
  return std::string("--") + option + " takes a whole number from " + std::to_string(low) + " to " +
         high + ", not '" + value + "'";
}

std::optional<int> read_size(const CommandLine& line, const char* value, RenderRequest& request) {
  const std::string_view text(value);
  const size_t by = text.find_first_of("xX");
  uint64_t width = 0, height = 0;
  if (by == std::string_view::npos || !read_whole(text.substr(0, by), min_side, max_side, width) ||
      !read_whole(text.substr(by + 1), min_side, max_side, height)) {
    return refuse_command_line(line, std::string("--size takes WIDTHxHEIGHT, each from ") +
                                         std::to_string(min_side) + " to " +
                                         std::to_string(max_side) + ", not '" + value + "'");
  }
  if (width * height > max_pixels) {
    return refuse_command_line(line, std::string("--size ") + value + " has more than " +
                                         std::to_string(max_pixels) + " pixels (16384x12288 x 4)");
  }
  request.width = static_cast<uint32_t>(width);
  request.height = static_cast<uint32_t>(height);
  return std::nullopt;
}

std::optional<int> read_option(const CommandLine& line, const Argument& argument,
                               RenderRequest& request) {
  const char* value = argument.value;
  const char* option = options[argument.option].name;
  uint64_t number = 0;
  switch (argument.option) {
    case name_option:
      request.name = value;
      break;
    case size_option:
      return read_size(line, value, request);
    case points_option:
      if (!read_whole(value, 1, max_points, number)) {
        return refuse_command_line(line, range_message(option, 1, "10^12", value));
      }
      request.points = number;
      break;
    case method_option:
      if (std::strcmp(value, "density") == 0) {
        request.method = RenderMethod::density;
      } else if (std::strcmp(value, "paint") == 0) {
        request.method = RenderMethod::paint;
      } else {
        return refuse_command_line(
            line, std::string("--method takes density or paint, not '") + value + "'");
      }
      break;
    case seed_option:
      if (!read_whole(value, 0, UINT64_MAX, number)) {
        return refuse_command_line(line, range_message(option, 0, "2^64-1", value));
      }
      request.seed = number;
      break;
    case threads_option:
      if (!read_whole(value, 1, max_threads, number)) {
        return refuse_command_line(line,
                                   range_message(option, 1, std::to_string(max_threads), value));
      }
      request.threads = static_cast<unsigned>(number);
      break;
    case output_option:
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
  }
  return std::nullopt;
}

// --faithful is the designer's picture: nothing of it can be chosen.
std::optional<int> check_faithful(const CommandLine& line, const RenderRequest& request) {
  const struct {
    bool given;
    const char* option;
  } settings[] = {
      {request.width.has_value(), "--size"},    {request.points.has_value(), "--points"},
      {request.method.has_value(), "--method"}, {request.threads.has_value(), "--threads"},
      {request.seed.has_value(), "--seed"},
  };
  for (const auto& [given, option] : settings) {
    if (given) {
      return refuse_command_line(line, std::string("--faithful paints as the designer does: ") +
                                           option + " cannot be given with it");
    }
  }
  return std::nullopt;
}

}  // namespace

const ProgramTexts render_texts{
    .name = "render",
    .arguments =
        "FILE [--name NAME] [--size WxH] [--points N] [--method density|paint] [--seed S] "
        "[--threads T] [--output FILE] [--faithful] [--quiet] | --list-designs | --help | --version",
    .usage_notes = nullptr,
    .purpose = "Renders a design of an IFS file as a large PNG picture.",
    .details =
        "FILE holds designs in the common IFS format: NAME { a b c d e f p ... },\n"
        "  where x' = a x + b y + e, y' = c x + d y + f, chosen with probability p;\n"
        "  ';' starts a comment. Without --name, a file with several designs has\n"
        "  their names listed, one a line; a design that cannot be used (a\n"
        "  three-dimensional one) is listed as skipped, with the reason.\n"
        "  Designs written by replay --export-ifs keep the designer's view and\n"
        "  colours; others are fitted to the picture.\n"
        "FILE may be the name of an installed design alone, such as fern or\n"
        "  fern.ifs (PREFIX/share/arboria/designs; --list-designs lists them).\n"
        "The same file, options and seed give the same picture, whatever --threads.\n"
        "Once made, one line on standard output names the picture, its size, the\n"
        "  points and the time it took, unless --quiet.\n",
    .manual = "arboria-render",
    .options = options,
    .takes_operands = true,
};

std::optional<int> read_render_command_line(CommandLine& line, RenderRequest& request) {
  uint32_t given = 0;  // a bit for each option seen
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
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
    if ((given & bit) != 0) {
      return refuse_command_line(line,
                                 std::string("give --") + options[argument.option].name + " once");
    }
    given |= bit;
    if (const auto status = read_option(line, argument, request)) return status;
  }
  if (request.list_designs) {
    if (request.file != nullptr) {
      return refuse_command_line(line, "--list-designs takes no FILE");
    }
    return std::nullopt;
  }
  if (request.file == nullptr) return refuse_command_line(line, "no file given");
  if (request.faithful) return check_faithful(line, request);
  return std::nullopt;
}
