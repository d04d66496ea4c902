// Where a design lands in the picture: the designer's own view for exported
// designs, a fit to the attractor for the others.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "ifs/chaos_game.h"
#include "ifs/ifs_reader.h"

// Design coordinates to picture pixels; pixel (i, j) covers [i, i+1) x [j, j+1).
using View = AffineMap;

constexpr int designer_screen_width = 640;
constexpr int designer_screen_height = 480;
constexpr double fit_margin = 0.05;  // of the picture, on each side

// The designer's 640 x 480 screen (base map, then aspect on y) scaled by
// min(width / 640, height / 480) and centred.
View designer_view(const DesignerLook& look, uint32_t width, uint32_t height);

// bounds, y pointing up, as large as fits with the margin kept, centred.
View fitted_view(const Bounds& bounds, uint32_t width, uint32_t height);

// The view of a design in a width x height picture; an empty message, or
// why the design cannot be shown.
std::string design_view(const IfsDesign& design, const ChaosMaps& chaos, uint64_t seed,
                        uint32_t width, uint32_t height, View& view);

// Whether the view squashes the plane onto a line or a point, so that it has no inverse.
bool is_flat(const View& view);

// The same map seen through the view: view . map . view^-1. False when the
// view is flat or the result is not finite.
bool conjugate(const AffineMap& map, const View& view, AffineMap& seen);
