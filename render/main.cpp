// render FILE [--name NAME] [--size WxH] [--points N] [--method density|paint|draw|both]
//        [--seed S] [--threads T] [--output FILE] [--faithful] [--quiet], the look's options
//        and a film's --to FILE2
// Renders one design of an IFS file as a picture or a film: a tool beside replay.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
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
#include "render/cairo_output.h"
#include "render/engine/density_engine.h"
#include "render/engine/density_smooth.h"
#include "render/faithful.h"
#include "render/film.h"
#include "render/outline_art.h"
#include "render/output_file.h"
#include "render/paint_method.h"
#include "render/picture_png.h"
#include "render/progress.h"
#include "render/render_colors.h"
#include "render/render_command_line.h"
#include "render/render_plan.h"
#include "render/render_settings.h"
#include "render/render_view.h"
#include "render/row_bands.h"
#include "render/stop_signal.h"
#include "render/tone_map.h"
#include "/tmp/phase.h"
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
  // With a name given, even a file of one design goes through the choice by name, so a wrong name
  // is refused rather than ignored.
  if (request.name != nullptr || designs.size() == 1) {
    IfsError error;
    chosen = choose_ifs_design(designs, skipped, request.name, error);
    if (chosen == nullptr) return refuse_design(line, request.file, error.line, error.message);
    return std::nullopt;
  }
  // Several designs and no name: the listing is the result of the run, and the caller ends with
  // the status returned here without rendering.
  std::fputs(ifs_listing(designs, skipped).c_str(), stdout);
  // Standard output is buffered, so a full disk or a closed pipe may show only at the flush;
  // ferror also catches a write that failed before it.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write to standard output: %s\n", line.name.c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
}

int list_installed_designs(const CommandLine& line) {
  // With no names to print, the output is empty and the status still 0.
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
  // A slash would be taken as a folder in the path: the design "a/b" is written to "a_b.png".
  std::replace(name.begin(), name.end(), '/', '_');
  return name + ".png";
}

// The last step shared by the density and paint methods. fill makes the bytes of row y on request,
// 4 to a pixel when the picture is transparent and 3 otherwise, so it must agree with
// transparent(s). The progress of this stage is counted in rows, not points.
PngWrite write_picture(OutputFile& output, const Settings& s, ProgressBar& progress,
                       const std::function<void(uint32_t y, uint8_t* row)>& fill) {
  progress.start_stage("writing", s.height);
  return write_png_bands(output.file, s.width, s.height, transparent(s) ? 4 : 3, s.threads, fill,
                         stop_requested, [&](uint32_t rows) { progress.update(rows); });
}

// The density grid's picture, row by row; false when stopped.
bool density_picture(const IfsDesign& design, Plan& plan, ProgressBar& progress,
                     const std::function<void(const ToneMap& tone)>& use) {
  progress.start_stage("drawing", plan.settings.points);
  // The job keeps a reference to the caller's progress bar, so it must not be run again once that
  // bar is gone.
  plan.job.progress = [&](uint64_t done) { progress.update(done); };
  DensityGrid grid;
  // A stopped run returns before use is called, so callers must have a result ready for that case.
  if (!run_density(plan.job, grid)) return false;
  ToneMap tone = make_tone_map(grid, plan.settings.factor, density_ramp(design, plan.settings),
                               tone_look(plan.settings));
  // Declared outside the if because tone only points to it: inside, it would be gone before use
  // reads it.
  SmoothedDensity smoothed;
  if (plan.settings.smooth) {
    smoothed = smooth_density(grid, plan.settings.factor, plan.settings.threads);
    tone.smoothed = &smoothed;
  }
  phase("tone map made");
  // tone points into locals of this function, so use must finish with it before returning and keep
  // no reference.
  use(tone);
  return true;
}

PngWrite render_density(const IfsDesign& design, Plan& plan, OutputFile& output,
                        ProgressBar& progress) {
  // Stands when density_picture is stopped and the lambda never runs; otherwise the lambda
  // replaces it with the result of the writing.
  PngWrite result = PngWrite::stopped;
  density_picture(design, plan, progress, [&](const ToneMap& tone) {
    result = write_picture(output, plan.settings, progress,
                           [&](uint32_t y, uint8_t* row) { tone_row(tone, y, row); });
  });
  return result;
}

PngWrite render_paint(const IfsDesign& design, const Plan& plan, OutputFile& output,
                      ProgressBar& progress) {
  const Settings& s = plan.settings;
  const PaintColors colors = paint_colors(design, s);
  // The job holds pointers to the plan's maps and to colors, which both outlive the run. Unlike
  // the density method, which fills plan.job during planning, paint builds its job here from the
  // settings.
  PaintJob job{&plan.chaos,     &colors,
               plan.view,       s.width,
               s.height,        s.points,
               s.seed,          s.threads,
               &stop_requested, [&](uint64_t done) { progress.update(done); }};
  progress.start_stage("drawing", s.points);
  PaintPicture pixels;
  // The points are all drawn into pixels before the first row is written, so a stop here comes
  // before any of the picture has reached the file.
  if (!run_paint(job, pixels)) return PngWrite::stopped;
  const bool alpha = transparent(s);
  return write_picture(output, s, progress, [&](uint32_t y, uint8_t* row) {
    paint_row(pixels, colors, y, s.width, alpha, row);
  });
}

// Leaves a transparent picture's surface untouched; otherwise covers all of it, with black when no
// background was chosen. Cairo takes channels from 0 to 1, so 255 becomes 1.0.
void fill_background(cairo_t* cr, const Settings& s) {
  if (transparent(s)) return;
  const Rgb ground = background_color(s.background.value_or(Background::black));
  cairo_set_source_rgb(cr, ground[0] / 255.0, ground[1] / 255.0, ground[2] / 255.0);
  cairo_paint(cr);
}

// Draw and both: the outlines on a picture surface (over the density for
// both), or in a vector document.
PngWrite render_outlines(const IfsDesign& design, Plan& plan, OutputFile& output,
                         ProgressBar& progress) {
  const Settings& s = plan.settings;
  // Besides drawing, this records the number of outlines for say_what_was_made. An empty result
  // means stopped and is passed on, while the plan then counts 0.
  const auto draw = [&](cairo_t* cr) {
    const std::optional<uint64_t> drawn =
        draw_outlines(cr, design, plan.outlines, plan.view, stop_requested);
    plan.outlines_drawn = drawn.value_or(0);
    return drawn;
  };
  // Vector documents are drawn through the context that write_vector hands over, so the background
  // has to be painted inside the callback. Only the draw method gets here, since plan_render
  // refuses SVG and PDF for the others.
  if (plan.format != PictureFormat::png) {
    return write_vector(output.file, plan.format, s.width, s.height, [&](cairo_t* cr) {
      fill_background(cr, s);
      return draw(cr);
    });
  }
  const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(s.width),
                                 static_cast<int>(s.height)),
      cairo_surface_destroy);
  // cairo_image_surface_create returns a surface in an error state rather than a null pointer, so
  // its status has to be asked. Thrown as bad_alloc, the failure gets render's message about
  // memory.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
  // The density goes straight into the surface's own memory first, so that the outlines drawn
  // later lie over it.
  if (s.method == RenderMethod::both) {
    const bool drawn = density_picture(design, plan, progress, [&](const ToneMap& tone) {
      unsigned char* data = cairo_image_surface_get_data(surface.get());
      const auto stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
      const bool alpha = transparent(s);
      RowBands bands(
          s.width, s.height, s.threads,
          [&](uint32_t y, uint8_t* row) {
            // tone_row fills the 3 or 4 byte row that RowBands supplies, and the loop below
            // converts it into the surface's row y. Each y touches only its own stretch of stride
            // bytes, so the rows do not depend on one another.
            tone_row(tone, y, row);
            auto* pixels = reinterpret_cast<uint32_t*>(data + stride * y);
            for (uint32_t x = 0; x < s.width; ++x) {
              const uint8_t* p = row + size_t{x} * (alpha ? 4 : 3);
              const uint32_t a = alpha ? p[3] : 255;
              // Cairo wants colours already multiplied by alpha, while the row holds them plain.
              // Adding 127 rounds to the nearest: v = 200 with a = 128 gives (25600 + 127) / 255 =
              // 100. With a = 255 every value stays as it is.
              const auto times = [a](uint8_t v) { return (uint32_t{v} * a + 127) / 255; };
              // ARGB32 is one 32-bit number per pixel with alpha in the top byte, so the shifts
              // hold on machines of either byte order.
              pixels[x] = a << 24 | times(p[0]) << 16 | times(p[1]) << 8 | times(p[2]);
            }
          },
          alpha ? 4 : 3);
      // What row returns is not used: the loop is there to have every row filled, which writes the
      // surface as a side effect.
      for (uint32_t y = 0; y < s.height; ++y) bands.row(y);
      // Cairo must be told that its pixels were changed directly, before it draws on them again.
      cairo_surface_mark_dirty(surface.get());
    });
    if (!drawn) return PngWrite::stopped;
  }
  // Declared after the surface, so the context is destroyed before the surface it draws on.
  const std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), cairo_destroy);
  // Only for draw: with both, the surface already holds the density on its background, and
  // painting here would cover it.
  if (s.method == RenderMethod::draw) fill_background(cr.get(), s);
  if (!draw(cr.get())) return PngWrite::stopped;
  progress.start_stage("writing", s.height);
  return write_surface_png(output.file, surface.get(), transparent(s), s.threads, stop_requested,
                           [&](uint32_t rows) { progress.update(rows); });
}

// Shows no progress and looks for a stop only once the painting is done. The picture then comes
// from the emulated screen rather than from a plan, so no plan is passed in.
PngWrite render_faithfully(const IfsDesign& design, OutputFile& output) {
  paint_as_designer(design);
  if (stop_requested.load()) return PngWrite::stopped;
  return write_screen_png_to(output.file) ? PngWrite::written : PngWrite::failed;
}

// One line on what was made: "fern.png: 2560 x 1920, 122880000 points, 3.2 s", with the
// outlines drawn for draw ("tree.svg: 960 x 720, 3905 outlines, 0.1 s") and both.
void say_what_was_made(const RenderRequest& request, const Plan& plan, const std::string& path,
                       std::chrono::steady_clock::duration took) {
  const double seconds = std::chrono::duration<double>(took).count();
  const Settings& s = plan.settings;
  if (request.faithful) {
    // The size is written out because a faithful run never fills in plan.settings: plan_render
    // returns before that.
    std::printf("%s: 640 x 480, the designer's first Paint, %.1f s\n", path.c_str(), seconds);
  } else if (s.method == RenderMethod::draw) {
    std::printf("%s: %u x %u, %" PRIu64 " outlines, %.1f s\n", path.c_str(), s.width, s.height,
                plan.outlines_drawn, seconds);
  } else if (s.method == RenderMethod::both) {
    std::printf("%s: %u x %u, %" PRIu64 " points, %" PRIu64 " outlines, %.1f s\n", path.c_str(),
                s.width, s.height, s.points, plan.outlines_drawn, seconds);
  } else {
    std::printf("%s: %u x %u, %" PRIu64 " points, %.1f s\n", path.c_str(), s.width, s.height,
                s.points, seconds);
  }
  std::fflush(stdout);
}

// Runs the render into output and puts it in place. Returns the exit status.
int render(const CommandLine& line, const IfsDesign& design, const RenderRequest& request,
           Plan& plan, OutputFile& output) {
  phase("render");
  // A steady clock, so that setting the system's time during a long render cannot distort the
  // seconds reported.
  const auto started = std::chrono::steady_clock::now();
  ProgressBar progress(isatty(STDERR_FILENO) != 0);
  PngWrite result = PngWrite::failed;
  // Each way out of the render below either discards the output or goes on to commit it.
  // Exceptions are caught here so that running out of memory halfway also discards the output and
  // ends with a message.
  try {
    if (request.faithful) {
      result = render_faithfully(design, output);
    } else if (plan.settings.method == RenderMethod::density) {
      result = render_density(design, plan, output, progress);
    } else if (plan.settings.method == RenderMethod::paint) {
      result = render_paint(design, plan, output, progress);
    } else {
      result = render_outlines(design, plan, output, progress);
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
  phase("written");
  // An errno of 0 would make the message speak of success, so EIO takes its place.
  const int reason = errno != 0 ? errno : EIO;  // of a failed write, before anything else is done
  progress.finish();
  // Tested before failure, so that a stopped run is not reported as a write error. A picture
  // completed just as the signal arrived is discarded too.
  if (result == PngWrite::stopped || stop_requested.load()) {
    discard_output_file(output);
    // The shell's convention for a run ended by a signal: SIGINT, number 2, gives 130.
    return 128 + stop_signal();
  }
  if (result == PngWrite::failed) {
    discard_output_file(output);
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(),
                 output_failure(output.path, reason).c_str());
    return 1;
  }
  // Reached only with a complete picture and no stop requested; the success line and status 0 both
  // wait for this to succeed.
  if (!commit_output_file(output)) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), output_failure(output.path, errno).c_str());
    return 1;
  }
  if (!request.quiet) {
    say_what_was_made(request, plan, output.path, std::chrono::steady_clock::now() - started);
  }
  return 0;
}

// The outlines' seed, maps and style; the points a fit takes in beside the attractor.
std::string outline_plan(const IfsDesign& design, Plan& plan, std::vector<PlanePoint>& shown) {
  const Settings& s = plan.settings;
  // The box around the points of the chaos game. The seed polygon is built from it, so a design
  // whose points run off has to be refused first.
  const std::optional<Bounds> box = fit_bounds(plan.chaos, s.seed, {}, s.threads);
  if (!box) return "its points run off to infinity: some map does not shrink the plane";
  OutlinePlan& outlines = plan.outlines;
  outlines.seed = seed_polygon(design, *box);
  for (const IfsMap& map : design.maps) {
    const auto& m = map.coefficients;
    // Kept in the design's order, with the six coefficients unchanged.
    outlines.maps.push_back({m[0], m[1], m[2], m[3], m[4], m[5]});
  }
  OutlineStyle& style = outlines.style;
  style.levels = s.levels.value_or(default_levels(design));
  style.line_width = s.line_width;
  style.colour = colour_choice(design, s);
  const PaletteName palette = s.palette.value_or(PaletteName::arboria);
  // The design's own ramp needs both the design colour choice and a stored look; in every other
  // case the palette is used, arboria if none was named.
  style.ramp = style.colour == ColourChoice::design && design.look ? design_ramp(design)
                                                                   : palette_ramp(palette, design);
  // A background that was not chosen does not equal white, so it gets the light grey seed meant
  // for dark ground; only an explicit white gets the dark grey.
  const bool white = s.background == Background::white;
  style.seed_color = white ? Rgb{70, 70, 70} : Rgb{200, 200, 200};
  // Needs the seed and the maps set above. plan_render passes these points to the framing, so that
  // a fitted view takes in the first outlines and not just the attractor.
  shown = first_outline_points(outlines.seed, outlines.maps);
  return "";
}

// What the run will do; an empty message, or why the design cannot be rendered so.
std::string plan_render(const IfsDesign& design, const RenderRequest& request, Plan& plan) {
  // A faithful run takes nothing from the plan, so the plan stays at its defaults and none of the
  // checks below apply.
  if (request.faithful) return faithful_problem(design);
  plan.settings = settings_of(request);
  const Settings& s = plan.settings;
  // Asked before any points are computed, so that a picture too large for memory is refused at
  // once.
  if (const std::string problem = memory_problem(s); !problem.empty()) return problem;
  const bool outlines = s.method == RenderMethod::draw || s.method == RenderMethod::both;
  if (s.colour == ColourChoice::levels && !outlines) {
    return "--colour levels colours the outlines of --method draw or both";
  }
  if (s.view == ViewChoice::screen && !design.look) {
    return "--view screen keeps the designer's framing, which only a design exported by replay "
           "has";
  }
  const std::string path = request.output != nullptr ? request.output : "";
  plan.format = picture_format(path);
  // The format follows from the output's name, so a name ending in a vector format with another
  // method is refused here, before the output is opened.
  if (plan.format != PictureFormat::png && s.method != RenderMethod::draw) {
    return "only --method draw writes SVG or PDF; the other methods write PNG";
  }
  plan.chaos = chaos_maps(design);
  // The empty list is also_shown, which outline_plan fills for draw and both. It therefore has to
  // run before design_view, which reads the framing.
  Framing framing{s.view == ViewChoice::fit, s.margin, {}, s.threads};
  if (outlines) {
    if (const std::string problem = outline_plan(design, plan, framing.also_shown);
        !problem.empty()) {
      return problem;
    }
  }
  const std::string problem =
      design_view(design, plan.chaos, s.seed, s.width, s.height, plan.view, framing);
  // A method without a density grid is fully planned here, and the problem returned may be empty.
  // The others go on to density_job, which finds the maps and the view already in the plan.
  if (!problem.empty() || !uses_density(s.method)) return problem;
  return density_job(design, plan);
}

// The design of the film's second file: the one of the same name, or its only one.
int film(const CommandLine& line, const RenderRequest& request, const DesignFile& file,
         const IfsDesign& from) {
  // A bare name may be one of the installed designs, as for FILE.
  const std::string to_path = design_file_path(request.to);
  DesignFile other;
  if (const std::string reason = read_design_file(to_path.c_str(), other); !reason.empty()) {
    // A file that cannot be read is treated as a mistake on the command line; one that reads but
    // does not parse is reported with its own path and line.
    return refuse_command_line(line, "cannot read " + to_path + ": " + reason);
  }
  std::vector<IfsDesign> designs;
  IfsError error;
  if (!read_ifs(other.text, designs, error)) {
    return refuse_design(line, to_path.c_str(), error.line, error.message);
  }
  // A single design is taken whatever its name. Among several the name decides: from "tree" with
  // "fern" and "tree" in the file picks the second, and if a name occurs twice the last one wins.
  // The pointer leads into designs, which must not change while it is used.
  const IfsDesign* to = designs.size() == 1 ? &designs.front() : nullptr;
  for (const IfsDesign& design : designs) {
    if (design.name == from.name) to = &design;
  }
  if (to == nullptr) {
    // The complaint is about the file as a whole, so it carries no line.
    return refuse_design(line, to_path.c_str(), 0,
                         "it holds several designs and none named '" + from.name + "'");
  }
  FilmPlan plan;
  if (const std::string problem = plan_film(from, *to, request, plan); !problem.empty()) {
    // The message names the first file and its design's line, even when the obstacle lies in the
    // second design.
    return refuse_design(line, request.file, from.line, "design '" + from.name + "': " + problem);
  }
  // Caught only once the film is known to be possible; until then a signal can simply end the
  // program, as there is no output to clean up.
  catch_stop_signals();
  return make_film(line, plan, file.identity);
}

}  // namespace

// Reads the command line, then the file, then picks the design, and from there makes either a film
// or a picture. What can be refused by looking at the request and the design is refused before the
// output is opened, so such mistakes leave no file behind.
int main(int argc, char** argv) {
  phase("main");
  // Has to come before any file is opened: with descriptor 1 or 2 closed, the next file opened
  // could take its number, and messages would be written into it.
  keep_standard_streams_open();
  CommandLine line = start_command_line(argc, argv, render_texts);
  RenderRequest request;
  // A status here means that the command line has already settled the run, so the request must not
  // be used.
  if (const auto status = read_render_command_line(line, request)) return *status;

  if (request.list_designs) return list_installed_designs(line);
  // A bare name may be one of the installed designs.
  const std::string design_path = design_file_path(request.file);
  // request.file now points into design_path, which therefore must stay unchanged until main
  // returns; later messages still print it.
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

  // A film leaves before plan_render, so the checks made there do not cover it; plan_film makes
  // its own.
  if (request.to != nullptr) return film(line, request, file, *design);

  Plan plan;
  phase("design read");
  const std::string problem0 = plan_render(*design, request, plan);
  phase("planned");
  if (const std::string problem = problem0; !problem.empty()) {
    return refuse_design(line, request.file, design->line,
                         "design '" + design->name + "': " + problem);
  }

  // From here on a stop signal ends the run at its next look, with nothing left behind.
  catch_stop_signals();
  OutputFile output;
  const std::string path = request.output != nullptr ? request.output : default_output(*design);
  // Here "-" stands for standard output. If that was closed when the program started, the run is
  // refused with the error a write to a closed descriptor would give, before any drawing is done.
  if (path == "-" && standard_output_was_closed()) {
    std::fprintf(stderr, "%s: %s\n", line.name.c_str(), output_failure(path, EBADF).c_str());
    return 1;
  }
  // The design file's identity goes along with the path, since the output is opened while the
  // design's own file is known. A refusal here counts as a command line error, not as a fault of
  // the design.
  if (const std::string problem = open_output_file(path, file.identity, output); !problem.empty()) {
    return refuse_command_line(line, problem);
  }
  // render decides what becomes of the opened output, and its status is the program's.
  return render(line, *design, request, plan, output);
}
