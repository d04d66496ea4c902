// render A --to B: a film in which each map of A's design turns into the
// same map of B's, frame by frame, the view and the colours blended too.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "ifs/design_file.h"
#include "ifs/ifs_reader.h"
#include "render/film_output.h"
#include "render/render_colors.h"
#include "render/render_command_line.h"
#include "render/render_settings.h"
#include "render/render_view.h"

constexpr uint32_t default_film_frames = 60;
constexpr uint32_t default_film_width = 1280, default_film_height = 960;

struct FilmPlan {
  IfsDesign from, to;
  Settings settings;  // of each frame
  View from_view, to_view;
  ColorRamp from_ramp = {}, to_ramp = {};
  uint32_t frames = default_film_frames;
  std::optional<size_t> spin;  // the map that turns once round, from 0
  FilmFormat format = FilmFormat::webm;
  std::string path;
  bool quiet = false;  // --quiet: no line on what was made
};

// "" when the film can be made, else why not.
std::string plan_film(const IfsDesign& from, const IfsDesign& to, const RenderRequest& request,
                      FilmPlan& plan);

// Makes the film and puts it in place; returns the exit status.
int make_film(const CommandLine& line, const FilmPlan& plan, const FileIdentity& design_file);
