// The paint method's moves: the point streams of several chunks side by side in vector lanes,
// each lane making exactly the double-precision operations, in the same order, that one chunk's
// walk makes on its own, so that every point is the same.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "ifs/chaos_game.h"
#include "ifs/ifs_format.h"
#include "render/render_colors.h"
#include "render/render_view.h"

namespace paint {

constexpr unsigned walk_lanes = 8;    // chunks moved side by side
constexpr unsigned walk_steps = 256;  // moves of each lane in one walk

// The job in the form the moves read it.
struct WalkPlan {
  unsigned count = 0;  // maps
  std::array<double, max_ifs_maps> a{}, b{}, c{}, d{}, e{}, f{};
  std::array<uint32_t, max_ifs_maps> threshold{};
  View view;
  double width = 0, height = 0;
  uint32_t picture_width = 0;
  uint32_t levels = 1;
  PlanePoint start;
  // The colour value of each code a walk writes: code (k << 3 | level) + 1 is map k's colour at
  // that level; code 0, and a colour of 0, plot nothing.
  std::vector<uint8_t> color_of_code;
};

WalkPlan prepare_walk_plan(const ChaosMaps& chaos, const PaintColors& colors, const View& view,
                           uint32_t width, uint32_t height);

// The state of the lanes, lane l of each array being chunk first + l.
struct alignas(64) WalkLanes {
  std::array<uint64_t, walk_lanes> random{};  // splitmix64 states
  std::array<double, walk_lanes> x{}, y{};
  // recent[i]: the map chosen i moves before the last, for the colour of a level.
  std::array<std::array<uint64_t, walk_lanes>, ifs_color_levels> recent{};
};

// The moves are built for the vectors every processor of the kind has, and on x86-64 also for
// AVX2 and AVX-512; each build gives the same points.
enum class WalkBuild { portable, avx2, avx512 };

// The builds this processor runs, the widest last.
std::vector<WalkBuild> walk_builds();
WalkBuild widest_walk_build();

// Seeds lane l with chunk first + l's random stream and makes its warm-up moves.
void start_lanes(const WalkPlan& plan, uint64_t seed, uint64_t first, WalkLanes& lanes,
                 WalkBuild build = widest_walk_build());

// Moves every lane walk_steps times and writes, for step s and lane l at [s * walk_lanes + l],
// the pixel the point lands in to pixels and its code to codes (0 off the picture).
void walk(const WalkPlan& plan, WalkLanes& lanes, uint32_t* pixels, uint32_t* codes,
          WalkBuild build = widest_walk_build());

}  // namespace paint
