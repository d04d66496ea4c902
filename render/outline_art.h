// --method draw: the designer's recursive outlines, the seed polygon and
// each part's copy of it level after level, stroked antialiased by cairo.
#pragma once
#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "ifs/chaos_game.h"
#include "render/outline_plan.h"
#include "render/render_view.h"

// The most outlines one picture holds, however many levels are asked for.
constexpr uint64_t max_outlines = 20000000;

// The seed polygon of an exported design, or else the box of its attractor.
std::vector<PlanePoint> seed_polygon(const IfsDesign& design, const Bounds& attractor);

// The seed polygon and its copies by each map, which a fit takes in beside the attractor.
std::vector<PlanePoint> first_outline_points(const std::vector<PlanePoint>& seed,
                                             const std::vector<AffineMap>& maps);

// The design's own number of levels, or for a design without one as many as
// keep the outlines under 100000 (at most 10).
int default_levels(const IfsDesign& design);

// Strokes the outlines through view onto cr, whose units are picture pixels;
// an outline smaller than a pixel each way is left out, and so are its
// copies when every map shrinks the plane. Returns the outlines drawn, or
// nothing when stop was set.
std::optional<uint64_t> draw_outlines(cairo_t* cr, const IfsDesign& design, const OutlinePlan& plan,
                                      const View& view, const std::atomic<bool>& stop);
