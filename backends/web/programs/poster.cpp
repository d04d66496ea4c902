// render's density poster for the page, in its Web Worker: the same plan,
// engine and tone map as the desktop's render, on the worker's one thread.
// The page hands over the design as an IFS file, the one Download IFS
// gives, and gets the picture's bytes back to make a PNG of.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "ifs/design_choice.h"
#include "ifs/ifs_reader.h"
#include "render/engine/density_engine.h"
#include "render/render_colors.h"
#include "render/render_plan.h"
#include "render/render_settings.h"
#include "render/tone_map.h"

namespace {

// The worker passes it on to the page: points done of the run's points.
EM_JS(void, report_poster_progress, (double done, double total),
      { Module['progress'](done, total); });

std::vector<uint8_t> picture;  // the latest poster, RGBA row after row
std::string problem;           // why there is none

// "" when the request is one render would take, else why not.
std::string check_request(uint32_t width, uint32_t height, double points, double seed) {
  if (width < min_side || height < min_side || uint64_t{width} * height > max_pixels) {
    return "a poster of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is beyond render's sizes";
  }
  if (!(points >= 1 && points <= static_cast<double>(max_render_points)) ||
      points != static_cast<double>(static_cast<uint64_t>(points))) {
    return "the points must be a whole number from 1 to 10^12";
  }
  if (!(seed >= 0 && seed <= 9007199254740992.0) ||
      seed != static_cast<double>(static_cast<uint64_t>(seed))) {
    return "the seed must be a whole number from 0 to 2^53";
  }
  return "";
}

// The picture of the design through the plan, each row as tone_row makes it, widened to RGBA.
void tone_picture(const IfsDesign& design, const Plan& plan, const DensityGrid& grid) {
  const Settings& s = plan.settings;
  const ToneMap tone = make_tone_map(grid, s.factor, density_ramp(design, s), tone_look(s));
  const size_t pixel_bytes = transparent(s) ? 4 : 3;
  std::vector<uint8_t> row(size_t{s.width} * pixel_bytes);
  picture.assign(size_t{s.width} * s.height * 4, 255);
  for (uint32_t y = 0; y < s.height; ++y) {
    tone_row(tone, y, row.data());
    uint8_t* out = picture.data() + size_t{y} * s.width * 4;
    for (uint32_t x = 0; x < s.width; ++x) {
      std::memcpy(out + size_t{x} * 4, row.data() + size_t{x} * pixel_bytes, pixel_bytes);
    }
  }
}

std::string make_poster(const char* ifs_text, const RenderRequest& request) {
  std::vector<IfsDesign> designs;
  std::vector<SkippedDesign> skipped;
  IfsError error;
  if (!read_ifs(ifs_text, designs, skipped, error)) return error.message;
  const IfsDesign* design = choose_ifs_design(designs, skipped, nullptr, error);
  if (design == nullptr) return error.message;
  Plan plan;
  if (std::string why = plan_density(*design, settings_of(request), plan); !why.empty()) {
    return why;
  }
  plan.job.cancel = nullptr;  // the page ends the worker instead
  const auto total = static_cast<double>(plan.settings.points);
  plan.job.progress = [total](uint64_t done) {
    report_poster_progress(static_cast<double>(done), total);
  };
  DensityGrid grid;
  run_density(plan.job, grid);
  tone_picture(*design, plan, grid);
  return "";
}

}  // namespace

// The poster of the design of ifs_text, width x height pixels of points
// moves with the seed, as render --size WxH --points N --seed S makes it
// with a fitted view: its RGBA bytes, or nullptr with web_poster_problem
// saying why. The bytes stay until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* web_poster(const char* ifs_text, uint32_t width,
                                                          uint32_t height, double points,
                                                          double seed) {
  picture.clear();
  problem = check_request(width, height, points, seed);
  if (!problem.empty()) return nullptr;
  RenderRequest request;
  request.width = width;
  request.height = height;
  request.points = static_cast<uint64_t>(points);
  request.seed = static_cast<uint64_t>(seed);
  request.threads = 1;
  try {
    problem = make_poster(ifs_text, request);
  } catch (const std::bad_alloc&) {
    problem = "this browser has not the memory for it";
  } catch (const std::exception& failure) {
    problem = failure.what();
  }
  if (!problem.empty()) {
    picture.clear();
    return nullptr;
  }
  return picture.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_poster_problem() { return problem.c_str(); }
