// Small posters pixel for pixel: the fit and colour by map of the exported
// tree, the fern in each palette, and the tree's outlines. With
// ARBORIA_WRITE_POSTER_GOLDENS=1 in the environment (as
// scripts/regenerate-goldens.sh runs it) the test writes them again into
// tests/render/posters/ instead: only when a change is meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/picture_file.h"
#include "tests/render/render_run.h"

namespace {

// Renders each poster of a table in a child process and either compares the picture with the kept
// one or, when the environment asks for it, replaces the kept one. The two designs are put in the
// folder once, before the loop, and each run writes over the same out.png, which is compared or
// copied before the next run starts. A render that fails ends the test before the copy, so it
// cannot replace a golden picture.
struct Poster {
  const char* golden;  // in tests/render/posters/
  const char* design;  // tree.ifs (exported by replay) or fern.ifs
  std::vector<std::string> options;
};

// An entry without --palette, --method or --background depends on render's default for it, so a
// changed default can show here too. A new entry needs its golden picture written before a
// comparing run, which stops at one it cannot read.
const Poster posters[] = {
    {"tree_fit_maps.png", "tree.ifs", {"--size", "96x72", "--points", "400000"}},
    {"tree_draw.png", "tree.ifs", {"--size", "96x72", "--method", "draw"}},
    {"tree_both_white.png",
     "tree.ifs",
     {"--size", "96x72", "--points", "400000", "--method", "both", "--background", "white"}},
    {"fern_arboria.png", "fern.ifs", {"--size", "64x48", "--points", "150000"}},
    {"fern_viridis.png",
     "fern.ifs",
     {"--size", "64x48", "--points", "150000", "--palette", "viridis"}},
    {"fern_magma.png", "fern.ifs", {"--size", "64x48", "--points", "150000", "--palette", "magma"}},
    {"fern_inferno.png",
     "fern.ifs",
     {"--size", "64x48", "--points", "150000", "--palette", "inferno"}},
    {"fern_plasma.png",
     "fern.ifs",
     {"--size", "64x48", "--points", "150000", "--palette", "plasma"}},
    {"fern_cividis.png",
     "fern.ifs",
     {"--size", "64x48", "--points", "150000", "--palette", "cividis"}},
    {"fern_designer.png",
     "fern.ifs",
     {"--size", "64x48", "--points", "150000", "--palette", "designer"}},
};

TEST(RenderPosters, MatchTheirGoldenPictures) {
  RunFolder folder;
  ASSERT_EQ(run_replay(folder, {"designer", "--export-ifs", "tree.ifs"}).status, 0);
  folder.write("fern.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  const char* write = std::getenv("ARBORIA_WRITE_POSTER_GOLDENS");
  // getenv gives a null pointer for an unset variable, which must be tested before a string is
  // made from it. Any value other than 1, such as 0 or yes, leaves the test comparing.
  const bool writing = write != nullptr && std::string(write) == "1";
  for (const Poster& poster : posters) {
    std::vector<std::string> arguments = {poster.design};
    arguments.insert(arguments.end(), poster.options.begin(), poster.options.end());
    arguments.insert(arguments.end(), {"--output", "out.png"});
    const ChildRun run = run_render(folder, arguments);
    ASSERT_EQ(run.status, 0) << poster.golden << ": " << run.err;
    const std::string golden = std::string(SOURCE_DIR "/tests/render/posters/") + poster.golden;
    if (writing) {
      std::filesystem::copy_file(folder / "out.png", golden,
                                 std::filesystem::copy_options::overwrite_existing);
      continue;
    }
    RgbaPicture made, expected;
    ASSERT_TRUE(read_picture(folder / "out.png", made)) << poster.golden;
    ASSERT_TRUE(read_picture(golden, expected)) << golden;
    EXPECT_EQ(made.width, expected.width) << poster.golden;
    EXPECT_EQ(made.height, expected.height) << poster.golden;
    // EXPECT lets the remaining posters be compared after one differs.
    EXPECT_TRUE(made.rgba == expected.rgba) << poster.golden << " differs from its golden picture";
  }
}

}  // namespace
