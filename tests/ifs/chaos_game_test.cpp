// The walk that finds an attractor's box, shared out to threads: the same box and the same
// furthest points as on one thread, for the gallery and for maps whose walks take long to meet
// or run off late.
#include "ifs/chaos_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ifs/design_file.h"
#include "ifs/ifs_reader.h"

namespace {

struct Case {
  std::string name;
  ChaosMaps chaos;
};

// Two maps chosen half the time each.
ChaosMaps two_maps(const AffineMap& one, const AffineMap& other) {
  return {{one, other}, {UINT32_MAX / 2, UINT32_MAX}, {0, 1}};
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const auto& entry : std::filesystem::directory_iterator(DESIGNS_DIR)) {
    if (entry.path().extension() != ".ifs") continue;  // the gallery's table lives beside them
    DesignFile file;
    std::vector<IfsDesign> designs;
    IfsError error;
    EXPECT_EQ(read_design_file(entry.path().c_str(), file), "") << entry.path();
    if (!read_ifs(file.text, designs, error)) {
      ADD_FAILURE() << entry.path() << ": " << error.message;
      continue;  // a design read in part may have no maps to walk
    }
    for (const IfsDesign& design : designs) all.push_back({design.name, chaos_maps(design)});
  }
  // Turns that shrink by a ten-thousandth: two walks meet only after tens of thousands of moves.
  all.push_back({"slow turns", two_maps({0.8, -0.5999, 0.5999, 0.8, 1, 0},
                                        {0.8, 0.5999, -0.5999, 0.8, -1, 0.5})});
  // A map that puts every point on the line x = 1: the right end is reached again and again.
  all.push_back({"one side", two_maps({0.5, 0, 0, 0.5, 0, 0}, {0, 0, 0, 0.5, 1, 0.5})});
  // A map that grows by a thousandth: the points run past the largest number late in the walk.
  all.push_back(
      {"runs off late", two_maps({1.001, 0, 0, 1.001, 1, 1}, {1.001, 0, 0, 1.001, 2, 0})});
  return all;
}

bool same_bits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

void expect_alike_on_any_threads(const AffineMap& seen) {
  for (const Case& c : cases()) {
    std::vector<PlanePoint> alone_furthest;
    const std::optional<Bounds> alone = attractor_bounds(c.chaos, 7, seen, &alone_furthest, 1);
    for (const unsigned threads : {2u, 3u, 15u, 1024u}) {
      std::vector<PlanePoint> furthest;
      const std::optional<Bounds> box = attractor_bounds(c.chaos, 7, seen, &furthest, threads);
      ASSERT_EQ(box.has_value(), alone.has_value()) << c.name << " on " << threads;
      if (!box) continue;
      EXPECT_TRUE(same_bits(&*box, &*alone, sizeof(Bounds))) << c.name << " on " << threads;
      ASSERT_EQ(furthest.size(), alone_furthest.size()) << c.name;
      EXPECT_TRUE(
          same_bits(furthest.data(), alone_furthest.data(), furthest.size() * sizeof(PlanePoint)))
          << c.name << " on " << threads;
    }
  }
}

TEST(AttractorBounds, AreTheSameForAnyNumberOfThreads) {
  // Seen as they are, where points of a square's side reach its end alike, and turned.
  for (const AffineMap seen : {AffineMap{}, AffineMap{0.5, 0.25, -0.125, 2, 3, -1}}) {
    expect_alike_on_any_threads(seen);
  }
  EXPECT_FALSE(attractor_bounds(cases().back().chaos, 7, {}, nullptr, 15).has_value());
}

}  // namespace
