// --faithful gives, byte for byte, the PNG that replay saves after the
// designer's first Paint of the same design.
#include <gtest/gtest.h>

#include <string>

#include "tests/render/render_run.h"

namespace {

TEST(RenderFaithful, PaintsAsTheDesignersFirstPaint) {
  const struct {
    const char* design;
    const char* keys;
  } cases[] = {
      {"the built-in tree", "P"},
      {"part 1 grown twice, spun and moved up", "<Tab>**+<Up>P"},
      {"a fourth part inserted, skewed, squished and moved", "<Tab><Tab><Ins>;;[<Left>P"},
      {"part 1 deleted, the next stretched and the last spun back", "<Tab><Del>]]<Tab>--P"},
  };
  std::string tree_picture;
  for (const auto& [what, keys] : cases) {
    RunFolder folder;
    const ChildRun replay = run_replay(
        folder, {"designer", "--keys", keys, "--png", "replay.png", "--export-ifs", "design.ifs"});
    ASSERT_EQ(replay.status, 0) << what << ": " << replay.err;
    const ChildRun render =
        run_render(folder, {"design.ifs", "--faithful", "--output", "render.png"});
    ASSERT_EQ(render.status, 0) << what << ": " << render.err;
    const std::string picture = file_text(folder / "replay.png");
    EXPECT_FALSE(picture.empty()) << what;
    EXPECT_EQ(file_text(folder / "render.png"), picture) << what;
    // The edits change the picture, so the comparison shows each design's own.
    if (tree_picture.empty()) {
      tree_picture = picture;
    } else {
      EXPECT_NE(picture, tree_picture) << what;
    }
  }
}

}  // namespace
