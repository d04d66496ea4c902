// The key script that builds the largest design (19 parts, 19 vertices)
// and draws it: replay and the Draw benchmark run it.
#include <gtest/gtest.h>

#include <string>

#include "designer/design.h"
#include "tests/designer/run_designer.h"
#include "tests/support/golden.h"

namespace {

TEST(DesignerLargestDesign, KeysBuild19PartsAndVertices) {
  std::string keys = read_file(KEYS_DIR "/largest_design.keys");
  const size_t draw = keys.rfind('d');
  ASSERT_NE(draw, std::string::npos);
  ASSERT_EQ(keys.find_first_not_of("\n", draw + 1), std::string::npos) << "ends with Draw";
  keys.insert(draw + 1, "<after 2000><Esc>");  // the whole picture is the benchmark's
  const ProgramRun run = run_designer(keys);
  EXPECT_EQ(run.output, "\a");  // the beep after the picture
  EXPECT_EQ(design.part_count, 19);
  EXPECT_EQ(design.point_count, 19);
  EXPECT_EQ(design.point_mode, 0);
  for (int k = 1; k <= design.part_count; ++k) {
    EXPECT_LE(design.parts[k].size_x, size_cap);
    EXPECT_LE(design.parts[k].size_y, size_cap);
  }
  EXPECT_NE(run.text.find("get_key 100\nclear_screen 0\nset_clip_region 0 0 639 479\n"),
            std::string::npos);
}

}  // namespace
