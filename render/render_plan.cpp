// The density job of a design seen through its view.
#include "render/render_plan.h"

#include "render/render_colors.h"
#include "render/stop_signal.h"

// Builds the engine's job in two steps: plan_density stores the settings, chaos maps and view in
// the plan, then density_job reads all three from it, so they must be set first. Either step
// reports failure as a non-empty text and can leave the plan partly filled. The look for tone
// mapping comes straight from the settings.
ToneLook tone_look(const Settings& s) {
  return {s.gamma, s.brightness, background_color(s.background.value_or(Background::black)),
          transparent(s)};
}

// The maps as the engine takes them: in grid pixels, each with its place on the ramp.
std::string density_job(const IfsDesign& design, Plan& plan) {
  const Settings& s = plan.settings;
  View grid_view = plan.view;
  // Scaling all six entries, offsets included, turns picture pixels into grid pixels: at factor 3,
  // x = 100 becomes 300.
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
    // Maps are appended, so job.maps must be empty on entry.
    plan.job.maps.push_back({seen.a, seen.b, seen.c, seen.d, seen.e, seen.f,
                             plan.chaos.thresholds[k],
                             ramp_place(plan.chaos.source[k], design.maps.size())});
  }
  // The start point goes through the same view as the maps, so that both share grid coordinates.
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

std::string plan_density(const IfsDesign& design, const Settings& settings, Plan& plan) {
  plan.settings = settings;
  plan.chaos = chaos_maps(design);
  // With no thread count given, the fit's walk keeps Framing's default of one.
  const Framing framing{settings.view == ViewChoice::fit, settings.margin, {}};
  const std::string problem = design_view(design, plan.chaos, settings.seed, settings.width,
                                          settings.height, plan.view, framing);
  if (!problem.empty()) return problem;
  return density_job(design, plan);
}
