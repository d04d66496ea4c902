// What a density run is made of: the settings, the maps and the view, and
// the job the engine takes; shared by posters and the frames of films.
#pragma once
#include <cstdint>
#include <string>

#include "ifs/chaos_game.h"
#include "render/engine/density_engine.h"
#include "render/outline_plan.h"
#include "render/picture_format.h"
#include "render/render_settings.h"
#include "render/render_view.h"
#include "render/tone_map.h"

struct Plan {
  Settings settings;
  ChaosMaps chaos;
  View view;
  DensityJob job;        // for the density method
  OutlinePlan outlines;  // for draw
  PictureFormat format = PictureFormat::png;
  uint64_t outlines_drawn = 0;  // once draw or both has drawn them
};

inline bool transparent(const Settings& s) { return s.background == Background::transparent; }

// The tone map's gamma, brightness and ground from the settings.
ToneLook tone_look(const Settings& s);

// The maps as the engine takes them, in grid pixels, each with its place on
// the ramp, from the plan's settings, chaos maps and view; "" or why the
// design cannot be drawn by density.
std::string density_job(const IfsDesign& design, Plan& plan);

// A density picture's whole plan from its settings: the chaos maps, the
// view (fitted to the attractor, or the designer's) and the engine's job, as
// a poster of render makes them; "" or why the design cannot be drawn so.
std::string plan_density(const IfsDesign& design, const Settings& settings, Plan& plan);
