// Where a design lands in the picture: fitted to its attractor, seen as the
// designer shows it (exported designs) or y up (others), or the designer's
// own framing of its screen.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ifs/chaos_game.h"
#include "ifs/ifs_reader.h"

// Design coordinates to picture pixels; pixel (i, j) covers [i, i+1) x [j, j+1).
using View = AffineMap;

constexpr int designer_screen_width = 640;
constexpr int designer_screen_height = 480;
constexpr double fit_margin = 0.05;  // of the picture, on each side

// inner, then outer.
AffineMap compose(const AffineMap& outer, const AffineMap& inner);

// The designer's 640 x 480 screen (base map, then aspect on y) scaled by
// min(width / 640, height / 480) and centred.
View designer_view(const DesignerLook& look, uint32_t width, uint32_t height);

// The box a fit frames, seen through seen: attractor_bounds, grown where
// a search from the walk's furthest points reaches ends that it missed;
// nothing when the points run off to infinity.
std::optional<Bounds> fit_bounds(const ChaosMaps& chaos, uint64_t seed, const AffineMap& seen = {},
                                 unsigned threads = 1);

// How a design is framed: fitted with a margin, or on the designer's screen.
struct Framing {
  bool fit = true;
  double margin = fit_margin;
  std::vector<PlanePoint> also_shown;  // design points the fit takes in beside the attractor
  unsigned threads = 1;                // that the fit's walk may take
};

// The plane as a fit first sees it: an exported design as on the designer's
// screen, any other with y pointing up.
AffineMap fit_orientation(const IfsDesign& design);

// seen, then scaled and moved so that bounds (in seen's coordinates, y
// down) are as large as fit with the margin kept, centred.
View fitted_view(const Bounds& bounds, uint32_t width, uint32_t height, double margin = fit_margin,
                 const AffineMap& seen = {1, 0, 0, -1, 0, 0});

// The view of a design in a width x height picture; an empty message, or
// why the design cannot be shown.
std::string design_view(const IfsDesign& design, const ChaosMaps& chaos, uint64_t seed,
                        uint32_t width, uint32_t height, View& view, const Framing& framing = {});

// Whether the view squashes the plane onto a line or a point, so that it has no inverse.
bool is_flat(const View& view);

// The same map seen through the view: view . map . view^-1. False when the
// view is flat or the result is not finite.
bool conjugate(const AffineMap& map, const View& view, AffineMap& seen);
