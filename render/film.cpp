// Every frame is a density picture of its in-between design, made on every
// core with the same seed, so that the points move with the maps; frames go
// to the encoder, or each to a PNG file of the folder.
#include "render/film.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "ifs/chaos_game.h"
#include "render/engine/density_smooth.h"
#include "render/morph.h"
#include "render/output_file.h"
#include "render/picture_png.h"
#include "render/progress.h"
#include "render/render_plan.h"
#include "render/row_bands.h"
#include "render/stop_signal.h"

namespace {

// The frame's picture into rgb; false when stopped. A frame whose design cannot be drawn throws.
bool frame_picture(const FilmPlan& film, uint32_t frame, std::vector<uint8_t>& rgb) {
  // t runs from 0 at the first frame to 1 at the last: of 60 frames, frame 0 gives 0 and frame 59
  // gives 59/59 = 1. A film of one frame would divide 0 by 0, so it takes t = 0, the design it
  // starts from.
  const double t = film.frames == 1 ? 0 : static_cast<double>(frame) / (film.frames - 1);
  const IfsDesign design = morph_design(film.from, film.to, t, film.spin);
  Plan plan;
  plan.settings = film.settings;
  plan.chaos = chaos_maps(design);
  plan.view = blend_views(film.from_view, film.to_view, t);
  // density_job reads the settings, maps and view set above, so it comes after them and before
  // run_density, which takes plan.job. A problem is thrown because false already means stopped;
  // make_film catches it and ends with status 1. The frame is counted from 1, as in the file
  // names.
  if (const std::string problem = density_job(design, plan); !problem.empty()) {
    throw std::runtime_error("frame " + std::to_string(frame + 1) + ": " + problem);
  }
  DensityGrid grid;
  if (!run_density(plan.job, grid)) return false;
  const Settings& s = plan.settings;
  ToneMap tone =
      make_tone_map(grid, s.factor, blend_ramps(film.from_ramp, film.to_ramp, t), tone_look(s));
  // Declared outside the if because tone keeps a pointer to it, which tone_row may follow until
  // the last row is copied.
  SmoothedDensity smoothed;
  if (s.smooth) {
    smoothed = smooth_density(grid, s.factor, s.threads);
    tone.smoothed = &smoothed;
  }
  // Widened to size_t before multiplying, so that neither a row's bytes nor the picture's wrap at
  // 32 bits. Every frame has the same size, so the caller's rgb is allocated for the first one and
  // reused after it.
  const size_t row_bytes = size_t{s.width} * 3;
  rgb.resize(row_bytes * s.height);
  RowBands bands(s.width, s.height, s.threads,
                 [&](uint32_t y, uint8_t* row) { tone_row(tone, y, row); });
  for (uint32_t y = 0; y < s.height; ++y) {
    const uint8_t* row = bands.row(y);
    std::copy(row, row + row_bytes, rgb.begin() + static_cast<std::ptrdiff_t>(row_bytes * y));
  }
  return true;
}

// Frame 0 becomes "/frame-00001.png": the padding keeps names in film order up to 99999, and
// beyond that the number just grows wider. Even ten digits make 21 characters and the terminator,
// within the 32 of name.
std::string frame_path(const std::string& folder, uint32_t frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05u.png", frame + 1);
  return folder + name;
}

// How a film ended: 0 when whole, 1 for a failure that message explains, or 128 plus the signal's
// number when stopped (130 for signal 2), with no message.
struct Outcome {
  int status = 0;
  std::string message;  // for status 1
};

// Makes and commits one PNG at a time. written lists the frames already committed, so that the
// caller can remove them if a later one fails; the frame in progress is discarded here.
Outcome film_into_folder(const FilmPlan& film, const FileIdentity& design_file,
                         ProgressBar& progress, std::vector<std::string>& written) {
  const Settings& s = film.settings;
  // A folder that is already there is used as it is; any other failure of mkdir ends the film
  // before a frame is computed.
  if (mkdir(film.path.c_str(), 0777) != 0 && errno != EEXIST) {
    return {1, output_failure(film.path, errno)};
  }
  std::vector<uint8_t> rgb;
  for (uint32_t frame = 0; frame < film.frames; ++frame) {
    if (!frame_picture(film, frame, rgb)) return {128 + stop_signal(), ""};
    OutputFile output;
    const std::string path = frame_path(film.path, frame);
    if (const std::string problem = open_output_file(path, design_file, output); !problem.empty()) {
      return {1, problem};
    }
    const PngWrite result = write_png_bands(
        output.file, s.width, s.height, 3, s.threads,
        [&](uint32_t y, uint8_t* row) {
          std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(size_t{y} * s.width * 3),
                      size_t{s.width} * 3, row);
        },
        stop_requested, {});
    // Kept before discard_output_file, whose own system calls could change errno. EIO stands in
    // when the failure left no errno, so that the message still has a reason.
    const int reason = errno != 0 ? errno : EIO;
    if (result != PngWrite::written) {
      discard_output_file(output);
      if (result == PngWrite::stopped) return {128 + stop_signal(), ""};
      return {1, output_failure(path, reason)};
    }
    if (!commit_output_file(output)) return {1, output_failure(path, errno)};
    // Listed only once committed, so the list names no file that this film did not put in place.
    written.push_back(path);
    progress.update(frame + 1);
  }
  return {};
}

// All frames go through one writer into one output, which is opened first, so that a path or
// format that cannot be used fails before the first frame is computed.
Outcome film_into_file(const FilmPlan& film, const FileIdentity& design_file,
                       ProgressBar& progress) {
  OutputFile output;
  if (const std::string problem = open_output_file(film.path, design_file, output);
      !problem.empty()) {
    return {1, problem};
  }
  FilmWriter writer;
  if (const std::string problem =
          writer.open(output.file, film.format, film.settings.width, film.settings.height);
      !problem.empty()) {
    discard_output_file(output);
    return {1, problem};
  }
  std::vector<uint8_t> rgb;
  for (uint32_t frame = 0; frame < film.frames; ++frame) {
    // The stop is asked for again after the picture, since a signal may come once its points are
    // done; the frame is then not encoded.
    if (!frame_picture(film, frame, rgb) || stop_requested.load()) {
      discard_output_file(output);
      return {128 + stop_signal(), ""};
    }
    if (!writer.add(rgb)) {
      discard_output_file(output);
      return {1, output_failure(film.path, "the encoder or the write failed")};
    }
    progress.update(frame + 1);
  }
  if (!writer.finish()) {
    discard_output_file(output);
    return {1, output_failure(film.path, errno != 0 ? errno : EIO)};
  }
  // Reached only with every frame added and the writer finished; each earlier return after the
  // output was opened discards it.
  if (!commit_output_file(output)) return {1, output_failure(film.path, errno)};
  return {};
}

}  // namespace

// Returns "" when the film can be made, otherwise the reason it cannot; plan may then be partly
// filled. The checks that only compare numbers come first, and the views, which need work on the
// maps, last.
std::string plan_film(const IfsDesign& from, const IfsDesign& to, const RenderRequest& request,
                      FilmPlan& plan) {
  if (from.maps.size() != to.maps.size()) {
    return "it has " + std::to_string(from.maps.size()) + " maps and '" + to.name + "' has " +
           std::to_string(to.maps.size()) + ": a film turns each map into one of the other";
  }
  if (request.method && *request.method != RenderMethod::density) {
    return "a film is made by the density method";
  }
  if (request.background == Background::transparent) return "a film has no transparent ground";
  // The request counts maps from 1 and the plan from 0: with 4 maps, --spin 4 is the last one
  // allowed and is stored as 3.
  if (request.spin && *request.spin > from.maps.size()) {
    return "--spin " + std::to_string(*request.spin) + " names a map it does not have (it has " +
           std::to_string(from.maps.size()) + ")";
  }
  // A copy, so that the film's default size can be put in before settings_of reads it; width and
  // height are set as a pair.
  RenderRequest frame = request;
  if (!frame.width) {
    frame.width = default_film_width;
    frame.height = default_film_height;
  }
  plan.from = from;
  plan.to = to;
  plan.settings = settings_of(frame);
  const Settings& s = plan.settings;
  if (const std::string problem = memory_problem(s); !problem.empty()) return problem;
  plan.frames = request.frames.value_or(default_film_frames);
  if (request.spin) plan.spin = *request.spin - 1;
  if (request.output != nullptr && std::string(request.output) == "-") {
    return "a film goes into a file or a folder, not to standard output";
  }
  std::string name = from.name;
  // Only the default path is built from the design's name, and a slash there would point into
  // another folder: "a/b" gives "a_b.webm". A path from the request is kept as given.
  std::replace(name.begin(), name.end(), '/', '_');
  plan.path = request.output != nullptr ? request.output : name + ".webm";
  plan.format = film_format(plan.path);
  plan.quiet = request.quiet;
  // This holds for encoded films only; a folder's PNG frames may have odd sizes.
  if (plan.format != FilmFormat::folder && (s.width % 2 != 0 || s.height % 2 != 0)) {
    return "a film's frames need an even width and height, not " + std::to_string(s.width) + "x" +
           std::to_string(s.height);
  }
  if (s.view == ViewChoice::screen && (!from.look || !to.look)) {
    return "--view screen keeps the designer's framing, which only designs exported by replay "
           "have";
  }
  const Framing framing{s.view == ViewChoice::fit, s.margin, {}, s.threads};
  // Finds the view and colour ramp of one end of the film. Only the two ends are framed;
  // frame_picture blends between them, so the framing glides instead of being fitted anew to each
  // frame.
  const auto frame_at_end = [&](const IfsDesign& design, View& view, ColorRamp& ramp) {
    ramp = density_ramp(design, s);
    return design_view(design, chaos_maps(design), s.seed, s.width, s.height, view, framing);
  };
  if (const std::string problem = frame_at_end(from, plan.from_view, plan.from_ramp);
      !problem.empty()) {
    return problem;
  }
  if (const std::string problem = frame_at_end(to, plan.to_view, plan.to_ramp); !problem.empty()) {
    return "'" + to.name + "': " + problem;
  }
  return "";
}

int make_film(const CommandLine& line, const FilmPlan& film, const FileIdentity& design_file) {
  const auto started = std::chrono::steady_clock::now();
  ProgressBar progress(isatty(STDERR_FILENO) != 0);
  progress.start_stage("frames", film.frames);
  Outcome outcome;
  // Outside the try, so that the frames committed before an exception are still known and removed
  // below. It stays empty for a film in one file.
  std::vector<std::string> written;
  try {
    outcome = film.format == FilmFormat::folder
                  ? film_into_folder(film, design_file, progress, written)
                  : film_into_file(film, design_file, progress);
  } catch (const std::bad_alloc&) {
    outcome = {1, "not enough memory for the film's frames"};
  } catch (const std::exception& failure) {
    outcome = {1, failure.what()};
  }
  progress.finish();
  if (outcome.status != 0) {
    // A film that is not whole leaves none of its frames behind.
    for (const std::string& path : written) unlink(path.c_str());
    // A stopped film prints nothing and tells its caller only through the status.
    if (outcome.status == 1)
      std::fprintf(stderr, "%s: %s\n", line.name.c_str(), outcome.message.c_str());
  } else if (!film.quiet) {
    // "morph.webm: 60 frames of 1280 x 960, 30720000 points each, 41.5 s"
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %u frames of %u x %u, %" PRIu64 " points each, %.1f s\n", film.path.c_str(),
                film.frames, film.settings.width, film.settings.height, film.settings.points,
                seconds);
    std::fflush(stdout);
  }
  return outcome.status;
}
