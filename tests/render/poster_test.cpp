// The posters as a user sees them: an exported design fitted within its
// margin and coloured by map, its trunk drawn over the density, and the look's
// options that change a picture as they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/picture_file.h"
#include "tests/render/render_run.h"
#include "tests/render/tree_folder.h"

namespace {

// Renders pictures in a child process, reads them back as RGBA and measures them: the box around
// the lit pixels, the hues present, the sum of the light, single pixels. These pictures pass
// through rendered(), which writes each one to the same out.png and reads it back before the next.
// The thread test compares the bytes of the files instead, and the last test checks refusals by
// their message. Several limits are worked out from a margin of 5% a side, so another default
// margin would move them.
struct Box {
  uint32_t left = UINT32_MAX, right = 0, top = UINT32_MAX, bottom = 0;
};

// Both ends are inclusive. With nothing lit the box keeps its starting values, left above right
// and top above bottom. Alpha plays no part, since lit() adds up the three colours alone.
Box lit_box(const RgbaPicture& picture) {
  Box box;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      if (!picture.lit(x, y)) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The sixths of the colour wheel that hold at least 2% of the clearly lit pixels.
int hues_seen(const RgbaPicture& picture) {
  std::array<uint64_t, 6> sixths{};
  uint64_t lit = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const auto p = picture.at(x, y);
      const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
      // Grey is left out because it has no hue, and this also keeps span from being 0 in the
      // divisions below.
      if (high < 60 || high - low < 30) continue;  // dark or grey
      const double span = high - low;
      double hue = 0;
      // Hue runs from 0 to below 6, one unit for each sixth. With red highest the difference may
      // be negative, so 6 is added and fmod wraps it: (200, 0, 100) gives -0.5 + 6 = 5.5, the last
      // sixth. Where two channels tie for highest, both formulas agree: (200, 200, 0) gives 1 by
      // red and by green.
      if (high == p[0]) hue = std::fmod((p[1] - p[2]) / span + 6, 6);
      if (high == p[1]) hue = (p[2] - p[0]) / span + 2;
      if (high == p[2]) hue = (p[0] - p[1]) / span + 4;
      ++sixths[static_cast<size_t>(std::min(5.0, hue))];
      ++lit;
    }
  }
  return static_cast<int>(
      std::count_if(sixths.begin(), sixths.end(), [lit](uint64_t n) { return n * 50 >= lit; }));
}

// The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a value,
// so the caller goes on after a failed run.
RgbaPicture rendered(const RunFolder& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--output", "out.png"});
  const ChildRun run = run_render(folder, arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  RgbaPicture picture;
  EXPECT_TRUE(read_picture(folder / "out.png", picture));
  return picture;
}

using ExportedTree = TreeFolder;

TEST_F(ExportedTree, FillsAPosterWithinItsMarginInThreeHues) {
  const RgbaPicture poster = rendered(
      folder, {"tree.ifs", "--size", "3840x2880", "--supersample", "1", "--points", "30000000"});
  ASSERT_EQ(poster.width, 3840u);
  const Box box = lit_box(poster);
  // 5% a side: 192 pixels across, 144 down.
  EXPECT_GE(box.left, 191u);
  // Columns 192 to 3647 and rows 144 to 2735 lie inside the margin; each of the four limits allows
  // one pixel more.
  EXPECT_LE(box.right, 3840u - 192);
  EXPECT_GE(box.top, 143u);
  EXPECT_LE(box.bottom, 2880u - 144);
  // It meets the margin on one axis, and is centred on the other.
  const bool across = box.left <= 200 && box.right >= 3840 - 200;
  const bool down = box.top <= 152 && box.bottom >= 2880 - 152;
  EXPECT_TRUE(across || down) << box.left << ".." << box.right << " x " << box.top << ".."
                              << box.bottom;
  // A box centred exactly, such as 192 to 3647, adds up to 3839. The sum moves twice as far as the
  // centre, so 20 allows about 10 pixels off.
  EXPECT_NEAR(box.left + box.right, 3840, 20);
  EXPECT_NEAR(box.top + box.bottom, 2880, 20);
  EXPECT_GE(hues_seen(poster), 3);
}

TEST_F(ExportedTree, ShowsItsTrunkUnderBoth) {
  const std::vector<std::string> common = {"tree.ifs", "--size",   "960x720", "--line-width",
                                           "3",        "--points", "5000000"};
  std::vector<std::string> draw = common, both = common;
  draw.insert(draw.end(), {"--method", "draw"});
  both.insert(both.end(), {"--method", "both"});
  const RgbaPicture outlines = rendered(folder, draw);
  const RgbaPicture over = rendered(folder, both);
  ASSERT_EQ(outlines.rgba.size(), over.rgba.size());
  // The seed polygon, the trunk, is the one outline in grey: where the lines wholly cover a
  // pixel, the density below them no longer shows.
  uint64_t trunk = 0, kept = 0, low = 0;
  for (uint32_t y = 0; y < outlines.height; ++y) {
    for (uint32_t x = 0; x < outlines.width; ++x) {
      // An exact match leaves out the edges of a line, blended with the ground, where the density
      // may still show through.
      if (outlines.at(x, y) != std::array<int, 4>{200, 200, 200, 255}) continue;
      ++trunk;
      kept += over.at(x, y) == outlines.at(x, y);
      low += y > outlines.height / 2;
    }
  }
  // Without this floor the next check would pass with no trunk at all, as 0 >= 0.
  EXPECT_GT(trunk, 300u);
  EXPECT_GE(kept * 10, trunk * 9);
  EXPECT_GT(low * 2, trunk);  // the trunk stands in the lower half
}

TEST_F(ExportedTree, KeepsTheDesignersFramingWithViewScreen) {
  const RgbaPicture fitted = rendered(folder, {"tree.ifs", "--size", "640x480"});
  const RgbaPicture screen =
      rendered(folder, {"tree.ifs", "--size", "640x480", "--view", "screen"});
  // On the designer's screen the tree nearly touches the top; a fit keeps the margin there.
  const Box kept = lit_box(screen), fit = lit_box(fitted);
  EXPECT_LE(kept.top, 3u);
  EXPECT_GE(fit.top, 23u);
  EXPECT_NEAR(fit.left + fit.right, 640, 4);
}

TEST(RenderLook, ChangesThePictureAsTheOptionsSay) {
  RunFolder folder;
  folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  const std::vector<std::string> fern = {"fern.ifs", "--size", "160x120", "--points", "400000"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), fern.begin(), fern.end());
    return rendered(folder, more);
  };
  const RgbaPicture plain = with({});
  // The corner lies within the margin, 8 pixels across and 6 down, so it shows the background
  // alone.
  EXPECT_EQ(plain.at(0, 0), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(with({"--background", "white"}).at(0, 0), (std::array<int, 4>{255, 255, 255, 255}));
  const RgbaPicture clear = with({"--background", "transparent"});
  EXPECT_EQ(clear.at(0, 0)[3], 0);
  EXPECT_GT(lit_box(clear).right, 0u);
  // The same light, brighter.
  uint64_t plain_light = 0, bright_light = 0, smooth_lit = 0, plain_lit = 0;
  const RgbaPicture bright = with({"--brightness", "2"});
  const RgbaPicture smooth = with({"--smooth"});
  for (size_t i = 0; i < plain.rgba.size(); i += 4) {
    plain_light += plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2];
    bright_light += bright.rgba[i] + bright.rgba[i + 1] + bright.rgba[i + 2];
    // Any light at all counts here, unlike in lit() with its floor of 24, so that faint pixels
    // made by smoothing are included.
    plain_lit += plain.rgba[i] + plain.rgba[i + 1] + plain.rgba[i + 2] > 0;
    smooth_lit += smooth.rgba[i] + smooth.rgba[i + 1] + smooth.rgba[i + 2] > 0;
  }
  // Half as much light again is asked, not double, since a channel already near 255 cannot double.
  EXPECT_GT(bright_light, plain_light * 3 / 2);
  // Spread out, the sparse points light more pixels.
  EXPECT_GT(smooth_lit, plain_lit * 11 / 10);
}

TEST(RenderLook, SmoothsAndDrawsAlikeForAnyThreads) {
  RunFolder folder;
  folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  for (const char* method : {"density", "both"}) {
    std::string pictures[2];
    for (int i = 0; i < 2; ++i) {
      const ChildRun run = run_render(
          folder, {"fern.ifs", "--size", "200x150", "--points", "300000", "--smooth", "--method",
                   method, "--threads", i == 0 ? "1" : "7", "--output", "out.png"});
      ASSERT_EQ(run.status, 0) << run.err;
      // Read at once, as the second run writes over out.png.
      pictures[i] = file_text(folder / "out.png");
    }
    // Two empty texts would be equal and prove nothing.
    EXPECT_FALSE(pictures[0].empty());
    EXPECT_EQ(pictures[0], pictures[1]) << method;
  }
}

TEST(RenderLook, RefusesWhatCannotBeDone) {
  RunFolder folder;
  folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  // Messages that begin with fern.ifs:6 carry a place in the design file, so adding or removing
  // lines at its top changes them. The last case fails on one side: 30000 x 3 = 90000 is over
  // 65536, while 20000 x 3 = 60000 is not.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"--view", "wide"}, "--view takes fit or screen, not 'wide'"},
      {{"--margin", "0.5"}, "--margin takes a number from 0 to below 0.5, not '0.5'"},
      {{"--margin", "-0.1"}, "--margin takes a number from 0 to below 0.5, not '-0.1'"},
      {{"--colour", "rainbow"}, "--colour takes design, maps or levels, not 'rainbow'"},
      {{"--palette", "jet"},
       "--palette takes arboria, viridis, magma, inferno, plasma, cividis or designer, not 'jet'"},
      {{"--background", "grey"}, "--background takes black, white or transparent, not 'grey'"},
      {{"--supersample", "5"}, "--supersample takes a whole number from 1 to 4, not '5'"},
      {{"--gamma", "0"}, "--gamma takes a number from 0.1 to 10, not '0'"},
      {{"--brightness", "1e3"}, "--brightness takes a number from 0.01 to 100, not '1e3'"},
      {{"--levels", "31"}, "--levels takes a whole number from 0 to 30, not '31'"},
      {{"--line-width", "0"}, "--line-width takes a number from 0.05 to 100, not '0'"},
      {{"--faithful", "--palette", "magma"},
       "--faithful paints as the designer does: --palette cannot be given with it"},
      {{"--colour", "levels"},
       "fern.ifs:6: design 'fern': --colour levels colours the outlines of --method draw or both"},
      {{"--view", "screen"},
       "fern.ifs:6: design 'fern': --view screen keeps the designer's framing, which only a "
       "design exported by replay has"},
      {{"--output", "fern.svg"},
       "fern.ifs:6: design 'fern': only --method draw writes SVG or PDF; the other methods "
       "write PNG"},
      {{"--size", "30000x20000", "--supersample", "3"},
       "fern.ifs:6: design 'fern': a 30000x20000 picture at --supersample 3 needs a grid of more "
       "than 65536 pixels a side"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"fern.ifs"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ChildRun run = run_render(folder, arguments);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refused run must leave nothing behind, not even the start of a picture. The folder is
    // shared by the cases, so a leftover would fail the later ones too.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"fern.ifs"}) << c.message;
  }
}

}  // namespace
