// render FILE [--name NAME] [--size WxH] [--points N] [--method density|paint] [--seed S]
//        [--threads T] [--output FILE] [--faithful] [--quiet]
// Renders one design of an IFS file as a PNG picture: a tool beside replay.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "ifs/chaos_game.h"
#include "ifs/design_choice.h"
#include "ifs/design_file.h"
#include "ifs/ifs_reader.h"
#include "ifs/installed_designs.h"
#include "render/engine/density_engine.h"
#include "render/faithful.h"
#include "render/output_file.h"
#include "render/paint_method.h"
#include "render/picture_png.h"
#include "render/progress.h"
#include "render/render_colors.h"
#include "render/render_command_line.h"
#include "render/render_settings.h"
#include "render/render_view.h"
#include "render/row_bands.h"
#include "render/stop_signal.h"
#include "render/tone_map.h"
#include "screen/png_writer.h"

namespace {

// "render: FILE:LINE: message", or without the line when it is 0.
int refuse_design(const CommandLine& line, const char* file, int where,
                  const std::string& message) {
  const std::string at = where > 0 ? ":" + std::to_string(where) : "";
  std::fprintf(stderr, "%s: %s%s: %s\n", line.name.c_str(), file, at.c_str(), message.c_str());
  return 1;
}

// The design asked for; nothing when there is one, else the status to end
// with (0 after listing the designs of a file with several).
std::optional<int> choose_design(const CommandLine& line, const RenderRequest& request,
                                 const std::vector<IfsDesign>& designs,
                                 const std::vector<SkippedDesign>& skipped,
                                 const IfsDesign*& chosen) {
  if (request.name != nullptr || designs.size() == 1) {
    IfsError error;
    chosen = choose_ifs_design(designs, skipped, request.name, error);
    if (chosen == nullptr) return refuse_design(line, request.file, error.line, error.message);
    return std::nullopt;
  }
  std::fputs(ifs_listing(designs, skipped).c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", line.name.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

int list_installed_designs(const CommandLine& line) {
  for (const std::string& name : installed_design_names()) std::printf("%s\n", name.c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", line.name.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

// The file name the design's name gives, in the current folder.
std::string default_output(const IfsDesign& design) {
  std::string name = design.name;
  std::replace(name.begin(), name.end(), '/', '_');
  return name + ".png";
}

struct Plan {
  Settings settings;
  ChaosMaps chaos;
  View view;
  DensityJob job;  // for the density method
};

// The maps as the engine takes them: in grid pixels, each with its place on the ramp.
std::string density_job(const IfsDesign& design, Plan& plan) {
  const Settings& s = plan.settings;
  View grid_view = plan.view;
  for (double* n :
       {&grid_view.a, &grid_view.b, &grid_view.c, &grid_view.d, &grid_view.e, &grid_view.f}) {
    *n *= s.factor;
  }
  if (is_flat(grid_view)) {
    return "its base map flattens the picture to a line, which only --method paint can draw";
  }
  for (size_t k = 0; k < plan.chaos.maps.size(); ++k) {
    AffineMap seen;
    if (!conjugate(plan.chaos.maps[k], grid_view, seen)) {
      return "map " + std::to_string(plan.chaos.source[k] + 1) +
             ", seen in the picture, is beyond any number: only --method paint can draw it";
    }
    plan.job.maps.push_back({seen.a, seen.b, seen.c, seen.d, seen.e, seen.f,
                             plan.chaos.thresholds[k],
                             ramp_place(plan.chaos.source[k], design.maps.size())});
  }
  const PlanePoint start = grid_view.apply(start_point(plan.chaos));
  plan.job.start_x = start.x;
  plan.job.start_y = start.y;
  plan.job.width = s.width * s.factor;
  plan.job.height = s.height * s.factor;
  plan.job.points = s.points;
  plan.job.seed = s.seed;
  plan.job.threads = s.threads;
  plan.job.cancel = &stop_requested;
  return "";
}

PngWrite write_picture(OutputFile& output, const Settings& s, ProgressBar& progress,
                       const std::function<void(uint32_t y, uint8_t* row)>& fill) {
  progress.start_stage("writing", s.height);
  RowBands bands(s.width, s.height, s.threads, fill);
  return write_rgb_png(
      output.file, s.width, s.height, [&](uint32_t y) { return bands.row(y); }, stop_requested,
      [&](uint32_t rows) { progress.update(rows); });
}

PngWrite render_density(const IfsDesign& design, Plan& plan, OutputFile& output,
                        ProgressBar& progress) {
  progress.start_stage("drawing", plan.settings.points);
  plan.job.progress = [&](uint64_t done) { progress.update(done); };
  DensityGrid grid;
  if (!run_density(plan.job, grid)) return PngWrite::stopped;
  const ToneMap tone = make_tone_map(grid, plan.settings.factor, design_ramp(design));
  return write_picture(output, plan.settings, progress,
                       [&](uint32_t y, uint8_t* row) { tone_row(tone, y, row); });
}

PngWrite render_paint(const IfsDesign& design, const Plan& plan, OutputFile& output,
                      ProgressBar& progress) {
  const Settings& s = plan.settings;
  const PaintColors colors = paint_colors(design);
  PaintJob job{&plan.chaos,     &colors,
               plan.view,       s.width,
               s.height,        s.points,
               s.seed,          s.threads,
               &stop_requested, [&](uint64_t done) { progress.update(done); }};
  progress.start_stage("drawing", s.points);
  std::vector<uint64_t> pixels;
  if (!run_paint(job, pixels)) return PngWrite::stopped;
  return write_picture(output, s, progress, [&](uint32_t y, uint8_t* row) {
    const uint64_t* line = pixels.data() + size_t{y} * s.width;
    for (uint32_t x = 0; x < s.width; ++x) {
      std::memcpy(row + size_t{x} * 3, painted_color(colors, line[x]).data(), 3);
    }
  });
}

PngWrite render_faithfully(const IfsDesign& design, OutputFile& output) {
  paint_as_designer(design);
  if (stop_requested.load()) return PngWrite::stopped;
  return write_screen_png_to(output.file) ? PngWrite::written : PngWrite::failed;
}

// One line on what was made: "fern.png: 2560 x 1920, 122880000 points, 3.2 s".
void say_what_was_made(const RenderRequest& request, const Plan& plan, const std::string& path,
                       std::chrono::steady_clock::duration took) {
  const double seconds = std::chrono::duration<double>(took).count();
  if (request.faithful) {
    std::printf("%s: 640 x 480, the designer's first Paint, %.1f s\n", path.c_str(), seconds);
  } else {
    std::printf("%s: %u x %u, %" PRIu64 " points, %.1f s\n", path.c_str(), plan.settings.width,
                plan.settings.height, plan.settings.points, seconds);
  }
  std::fflush(stdout);
}

// Runs the render into output and puts it in place. Returns the exit status.
int render(const CommandLine& line, const IfsDesign& design, const RenderRequest& request,
           Plan& plan, OutputFile& output) {
  const auto started = std::chrono::steady_clock::now();
  ProgressBar progress(isatty(STDERR_FILENO) != 0);
  PngWrite result = PngWrite::failed;
  try {
    if (request.faithful) {
      result = render_faithfully(design, output);
    } else if (plan.settings.method == RenderMethod::density) {
      result = render_density(design, plan, output, progress);
    } else {
      result = render_paint(design, plan, output, progress);
    }
  } catch (const std::bad_alloc&) {
    progress.finish();
    discard_output_file(output);
    std::fprintf(stderr, "%s: not enough memory for a %ux%u picture\n", line.name.c_str(),
                 plan.settings.width, plan.settings.height);
    return 1;
  } catch (const std::exception& failure) {
    progress.finish();
    discard_output_file(output);
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), failure.what());
    return 1;
  }
  const int reason = errno != 0 ? errno : EIO;  // of a failed write, before anything else is done
  progress.finish();
  if (result == PngWrite::stopped || stop_requested.load()) {
    discard_output_file(output);
    return 128 + stop_signal();
  }
  if (result == PngWrite::failed) {
    discard_output_file(output);
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(),
                 output_failure(output.path, reason).c_str());
    return 1;
  }
  if (!commit_output_file(output)) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), output_failure(output.path, errno).c_str());
    return 1;
  }
  if (!request.quiet) {
    say_what_was_made(request, plan, output.path, std::chrono::steady_clock::now() - started);
  }
  return 0;
}

// What the run will do; an empty message, or why the design cannot be rendered so.
std::string plan_render(const IfsDesign& design, const RenderRequest& request, Plan& plan) {
  if (request.faithful) return faithful_problem(design);
  plan.settings = settings_of(request);
  if (const std::string problem = memory_problem(plan.settings); !problem.empty()) return problem;
  plan.chaos = chaos_maps(design);
  const std::string problem = design_view(design, plan.chaos, plan.settings.seed,
                                          plan.settings.width, plan.settings.height, plan.view);
  if (!problem.empty() || plan.settings.method == RenderMethod::paint) return problem;
  return density_job(design, plan);
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  CommandLine line = start_command_line(argc, argv, render_texts);
  RenderRequest request;
  if (const auto status = read_render_command_line(line, request)) return *status;

  if (request.list_designs) return list_installed_designs(line);
  // A bare name may be one of the installed designs.
  const std::string design_path = design_file_path(request.file);
  request.file = design_path.c_str();
  DesignFile file;
  if (const std::string reason = read_design_file(request.file, file); !reason.empty()) {
    return refuse_command_line(line, std::string("cannot read ") + request.file + ": " + reason);
  }
  std::vector<IfsDesign> designs;
  std::vector<SkippedDesign> skipped;
  IfsError error;
  bool read = false;
  try {
    read = read_ifs(file.text, designs, skipped, error);
  } catch (const std::bad_alloc&) {  // a file of millions of designs
    error = {0, "not enough memory to hold its designs"};
  }
  if (!read) return refuse_design(line, request.file, error.line, error.message);
  const IfsDesign* design = nullptr;
  if (const auto status = choose_design(line, request, designs, skipped, design)) return *status;

  Plan plan;
  if (const std::string problem = plan_render(*design, request, plan); !problem.empty()) {
    return refuse_design(line, request.file, design->line,
                         "design '" + design->name + "': " + problem);
  }

  // From here on a stop signal ends the run at its next look, with nothing left behind.
  catch_stop_signals();
  OutputFile output;
  const std::string path = request.output != nullptr ? request.output : default_output(*design);
  if (path == "-" && standard_output_was_closed()) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), output_failure(path, EBADF).c_str());
    return 1;
  }
  if (const std::string problem = open_output_file(path, file.identity, output); !problem.empty()) {
    return refuse_command_line(line, problem);
  }
  return render(line, *design, request, plan, output);
}
