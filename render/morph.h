// A film's in-between designs: each map of the first design turns into the
// same map of the second through the polar decomposition of its matrix, so
// that turns turn and sizes scale instead of shearing.
#pragma once
#include <optional>

#include "ifs/ifs_reader.h"
#include "render/render_colors.h"
#include "render/render_view.h"

// A 2 x 2 matrix [[a, b], [c, d]] as a rotation by angle (or, when reflected, a reflection across
// the line at half the angle) after the symmetric stretch [[s11, s12], [s12, s22]].
struct PolarParts {
  bool reflected = false;
  double angle = 0;
  double s11 = 1, s12 = 0, s22 = 1;
};

PolarParts polar_parts(double a, double b, double c, double d);

// The matrix again: [a, b, c, d].
std::array<double, 4> polar_matrix(const PolarParts& parts);

// The design at t (0: from, 1: to) of the way between two designs of as many maps: each
// matrix's turn and stretch blended, where both turn or both reflect (else its entries), the
// moves and the probabilities blended; with spin, map *spin (from 0) also turns once round over
// the way. It keeps from's name and look; at 0 and at 1 the maps are from's and to's own.
IfsDesign morph_design(const IfsDesign& from, const IfsDesign& to, double t,
                       std::optional<size_t> spin);

// Entry by entry.
View blend_views(const View& from, const View& to, double t);
ColorRamp blend_ramps(const ColorRamp& from, const ColorRamp& to, double t);
