// The paint method's lanes, bins and threads against the plain walk of one chunk after another:
// every cell must end with the colour and chunk of the last point that reached it.
#include "render/paint_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "designer/paint.h"
#include "render/paint_method.h"
#include "render/paint_tiles.h"

namespace {

// count maps, each shrinking the square to a copy along a circle, with a spin so that points
// spread; levels colours through the designer's look when levels > 1.
IfsDesign ring_design(size_t count, int levels) {
  IfsDesign design;
  design.name = "ring";
  for (size_t i = 0; i < count; ++i) {
    const double turn = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(count);
    const double s = 0.45 * std::cos(0.3), t = 0.45 * std::sin(0.3);
    IfsMap map;
    map.coefficients = {s, -t, t, s, 0.5 * std::cos(turn), 0.5 * std::sin(turn)};
    map.probability = map.single_probability = static_cast<float>(1 + i % 3);
    design.maps.push_back(map);
  }
  if (levels > 1) {
    DesignerLook look;
    look.level_count = levels;
    look.colors.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
      for (size_t level = 0; level < look.colors[i].size(); ++level) {
        // Some levels draw nothing, so that a point may plot nothing.
        look.colors[i][level] = static_cast<int16_t>((i + 3 * level) % 7);
      }
    }
    design.look = look;
  }
  return design;
}

struct Case {
  size_t maps;
  int levels;
  uint64_t points;
};

// The paint as one chunk after another would make it, with the cells run_paint keeps.
std::vector<uint32_t> plain_paint(const PaintJob& job) {
  const ChaosMaps& chaos = *job.chaos;
  const PaintColors& colors = *job.colors;
  const auto levels = static_cast<uint32_t>(colors.level_count);
  std::vector<uint32_t> cells(size_t{job.width} * job.height, 0);
  for (uint64_t chunk = 0; chunk * paint_chunk_points < job.points; ++chunk) {
    RandomStream random = random_stream(job.seed, chunk);
    size_t history[ifs_color_levels] = {};
    uint32_t position = 0;
    PlanePoint p = start_point(chaos);
    for (int n = 0; n < warm_up_moves; ++n) {
      const size_t k = choose_map(chaos, static_cast<uint32_t>(random.next() >> 32));
      p = chaos.maps[k].apply(p);
      history[position] = chaos.source[k];
      if (++position == levels) position = 0;
    }
    const uint64_t end = std::min(job.points, (chunk + 1) * paint_chunk_points);
    for (uint64_t n = chunk * paint_chunk_points; n < end; ++n) {
      const uint64_t r = random.next();
      const size_t k = choose_map(chaos, static_cast<uint32_t>(r >> 32));
      p = chaos.maps[k].apply(p);
      history[position] = chaos.source[k];
      const auto level = static_cast<uint32_t>(((r & 0xffffffffu) * levels) >> 32);
      const uint32_t j = paint_history_entry(position, level, levels);
      const uint8_t color = colors.levels[history[j]][paint_color_column(level)];
      const PlanePoint at = job.view.apply(p);
      if (color != 0 && at.x >= 0 && at.x < job.width && at.y >= 0 && at.y < job.height) {
        cells[static_cast<size_t>(at.y) * job.width + static_cast<size_t>(at.x)] =
            static_cast<uint32_t>(chunk + 1) << 8 | color;
      }
      if (++position == levels) position = 0;
    }
  }
  return cells;
}

// A picture of 700 x 300, four tiles: the design's box of [-1, 1] squared, stretched, cut a
// little.
View ring_view() { return {300, 0, 0, -140, 350, 150}; }

TEST(PaintWalk, KeepsTheLastPointOfEveryCellForAnyThreads) {
  // One map, few maps, padded and looked-up choices; one level and several; a last group of
  // fewer chunks than lanes and a last chunk of fewer points.
  const Case cases[] = {{1, 1, 3 * paint_chunk_points},
                        {3, 1, 9 * paint_chunk_points + 777},
                        {4, 3, 2 * paint_chunk_points + 5},
                        {6, 5, 17 * paint_chunk_points},
                        {12, 4, 11 * paint_chunk_points + 1}};
  for (const Case& c : cases) {
    const IfsDesign design = ring_design(c.maps, c.levels);
    const ChaosMaps chaos = chaos_maps(design);
    const PaintColors colors = paint_colors(design);
    PaintJob job{&chaos, &colors, ring_view(), 700, 300, c.points, 7, 1, nullptr, {}};
    const std::vector<uint32_t> expected = plain_paint(job);
    // A single map's points all fall on its fixed point.
    const auto lit = std::count_if(expected.begin(), expected.end(), [](uint32_t v) { return v; });
    ASSERT_GE(lit, c.maps == 1 ? 1 : 1000);
    for (const bool narrow : {true, false}) {
      for (const unsigned threads : {1u, 3u, 8u}) {
        job.threads = threads;
        job.narrow_cells = narrow;
        PaintPicture picture;
        ASSERT_TRUE(run_paint(job, picture));
        ASSERT_EQ(picture.size(), expected.size());
        EXPECT_EQ(picture.narrow.empty(), !narrow);
        size_t differing = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
          differing +=
              picture.point(i) != expected[i] || picture.color_value(i) != (expected[i] & 0xffu);
        }
        EXPECT_EQ(differing, 0u) << c.maps << " maps, " << c.levels << " levels, " << threads
                                 << " threads, " << (narrow ? "narrow" : "wide") << " cells";
      }
    }
  }
}

TEST(PaintWalk, EveryBuildGivesTheSamePoints) {
  for (const size_t maps : {2u, 3u, 7u, 20u}) {
    const IfsDesign design = ring_design(maps, maps == 3 ? 1 : 4);
    const ChaosMaps chaos = chaos_maps(design);
    const PaintColors colors = paint_colors(design);
    const paint::WalkPlan plan = paint::prepare_walk_plan(chaos, colors, ring_view(), 700, 300);
    std::vector<uint32_t> first_pixels, first_codes;
    for (const paint::WalkBuild build : paint::walk_builds()) {
      paint::WalkLanes lanes;
      paint::start_lanes(plan, 3, 40, lanes, build);
      std::vector<uint32_t> pixels(paint::walk_steps * paint::walk_lanes);
      std::vector<uint32_t> codes(pixels.size());
      for (int walks = 0; walks < 3; ++walks) {
        paint::walk(plan, lanes, pixels.data(), codes.data(), build);
      }
      if (first_pixels.empty()) {
        first_pixels = pixels;
        first_codes = codes;
      }
      EXPECT_EQ(pixels, first_pixels) << maps << " maps, build " << static_cast<int>(build);
      EXPECT_EQ(codes, first_codes) << maps << " maps, build " << static_cast<int>(build);
    }
  }
}

TEST(PaintWalk, AHitCoversACellUnlessTheCellsChunkIsLater) {
  struct KeepCase {
    uint32_t cell, hit, kept;
  };
  // In 4-byte cells, colours of 8 bits.
  const KeepCase cases[] = {
      {0, 1u << 8 | 3, 1u << 8 | 3},              // an empty cell
      {5u << 8 | 2, 5u << 8 | 9, 5u << 8 | 9},    // the same chunk's later point
      {5u << 8 | 9, 5u << 8 | 2, 5u << 8 | 2},    // even with a smaller colour value
      {5u << 8 | 2, 4u << 8 | 255, 5u << 8 | 2},  // an earlier chunk's
      {4u << 8 | 255, 5u << 8 | 1, 5u << 8 | 1},  // a later chunk's
      {0xffffff01u, 0xfffffe05u, 0xffffff01u},    // the last chunks there can be
  };
  for (const KeepCase& c : cases) {
    EXPECT_EQ(paint::kept_cell(c.cell, c.hit, 0xffu), c.kept) << std::hex << c.cell << " " << c.hit;
  }
  // In 2-byte cells, colours of 3 bits.
  const KeepCase narrow[] = {
      {0, 1u << 3 | 3, 1u << 3 | 3},
      {5u << 3 | 2, 5u << 3 | 7, 5u << 3 | 7},
      {5u << 3 | 7, 5u << 3 | 2, 5u << 3 | 2},
      {5u << 3 | 2, 4u << 3 | 7, 5u << 3 | 2},
      {0xfff9u, 0xfff7u, 0xfff9u},
  };
  for (const KeepCase& c : narrow) {
    EXPECT_EQ(
        paint::kept_cell<uint16_t>(static_cast<uint16_t>(c.cell), static_cast<uint16_t>(c.hit), 7),
        c.kept)
        << std::hex << c.cell << " " << c.hit;
  }
}

}  // namespace
