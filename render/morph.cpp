// The turn is blended the short way round, the stretch entry by entry (a
// blend of two stretches is a stretch).
#include "render/morph.h"

#include <cmath>
#include <numbers>

namespace {

// Exactly from at 0 and to at 1, so that a film starts and ends on its designs' own pictures.
double blend(double from, double to, double t) { return t == 1 ? to : from + (to - from) * t; }

// The short way from one angle to another.
double blend_angle(double from, double to, double t) {
  double turn = std::remainder(to - from, 2 * std::numbers::pi);
  return from + turn * t;
}

}  // namespace

PolarParts polar_parts(double a, double b, double c, double d) {
  PolarParts parts;
  parts.reflected = a * d - b * c < 0;
  // The orthogonal factor nearest the matrix: a rotation, or a reflection.
  parts.angle = parts.reflected ? std::atan2(c + b, a - d) : std::atan2(c - b, a + d);
  const double cos = std::cos(parts.angle), sin = std::sin(parts.angle);
  // S = R^T M; a reflection is its own transpose.
  if (parts.reflected) {
    parts.s11 = cos * a + sin * c;
    parts.s12 = cos * b + sin * d;
    parts.s22 = sin * b - cos * d;
  } else {
    parts.s11 = cos * a + sin * c;
    parts.s12 = cos * b + sin * d;
    parts.s22 = -sin * b + cos * d;
  }
  return parts;
}

std::array<double, 4> polar_matrix(const PolarParts& parts) {
  const double cos = std::cos(parts.angle), sin = std::sin(parts.angle);
  // R = [[cos, -sin], [sin, cos]] or the reflection [[cos, sin], [sin, -cos]].
  const double r11 = cos, r12 = parts.reflected ? sin : -sin;
  const double r21 = sin, r22 = parts.reflected ? -cos : cos;
  return {r11 * parts.s11 + r12 * parts.s12, r11 * parts.s12 + r12 * parts.s22,
          r21 * parts.s11 + r22 * parts.s12, r21 * parts.s12 + r22 * parts.s22};
}

IfsDesign morph_design(const IfsDesign& from, const IfsDesign& to, double t,
                       std::optional<size_t> spin) {
  IfsDesign design = from;
  if (t == 0 || t == 1) {
    if (t == 1) design.maps = to.maps;
    return design;
  }
  for (size_t k = 0; k < design.maps.size(); ++k) {
    const auto& p = from.maps[k].coefficients;
    const auto& q = to.maps[k].coefficients;
    IfsMap& map = design.maps[k];
    const PolarParts start = polar_parts(p[0], p[1], p[2], p[3]);
    const PolarParts end = polar_parts(q[0], q[1], q[2], q[3]);
    std::array<double, 4> linear{};
    if (start.reflected == end.reflected) {
      PolarParts between = start;
      between.angle = blend_angle(start.angle, end.angle, t);
      between.s11 = blend(start.s11, end.s11, t);
      between.s12 = blend(start.s12, end.s12, t);
      between.s22 = blend(start.s22, end.s22, t);
      if (spin && *spin == k) between.angle += 2 * std::numbers::pi * t;
      linear = polar_matrix(between);
    } else {
      for (size_t i = 0; i < 4; ++i) linear[i] = blend(p[i], q[i], t);
    }
    for (size_t i = 0; i < 4; ++i) map.coefficients[i] = linear[i];
    for (size_t i = 4; i < 6; ++i) map.coefficients[i] = blend(p[i], q[i], t);
    map.probability = blend(from.maps[k].probability, to.maps[k].probability, t);
    for (size_t i = 0; i < 6; ++i) map.single[i] = static_cast<float>(map.coefficients[i]);
    map.single_probability = static_cast<float>(map.probability);
  }
  return design;
}

View blend_views(const View& from, const View& to, double t) {
  return {blend(from.a, to.a, t), blend(from.b, to.b, t), blend(from.c, to.c, t),
          blend(from.d, to.d, t), blend(from.e, to.e, t), blend(from.f, to.f, t)};
}

ColorRamp blend_ramps(const ColorRamp& from, const ColorRamp& to, double t) {
  ColorRamp ramp{};
  for (size_t i = 0; i < ramp.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) {
      ramp[i][c] = static_cast<uint8_t>(std::lround(blend(from[i][c], to[i][c], t)));
    }
  }
  return ramp;
}
