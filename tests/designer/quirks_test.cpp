// designer's kept oddities: holes left by erasing, and Paint continuing the
// random sequence within a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen/memory_screen.h"
#include "tests/designer/run_designer.h"

namespace {

// The whole line of text that starts at offset at.
std::string line_at(const std::string& text, size_t at) {
  if (at >= text.size()) return "";
  return text.substr(at, text.find('\n', at) - at);
}

// The erase after a command draws the selected part's old outline in
// colour 0, and only that part is drawn again; where it crossed another
// part, that part keeps a black pixel until a redraw with all parts.
TEST(DesignerQuirks, ErasingLeavesHolesWherePartsCross) {
  const struct {
    const char* keys;
    uint8_t colour;  // of the pixels where parts 2 and 3 cross
  } cases[] = {
      {"<Tab><Tab>", 2},          // part 2 selected, every part drawn
      {"<Tab><Tab><Right>", 0},   // part 2 moved: part 3 has holes
      {"<Tab><Tab><Right>~", 2},  // a key without a command redraws all parts
  };
  for (const auto& c : cases) {
    run_designer(c.keys);  // the screen stays in memory_screen
    EXPECT_EQ(memory_screen.pixels[361][339], c.colour) << c.keys;
    EXPECT_EQ(memory_screen.pixels[376][332], c.colour) << c.keys;
  }
}

// The generator is never seeded: the first Paint of every run is the same
// picture (paint_test.cpp), and the next Paint of the same run goes on with
// the sequence and paints another one.
TEST(DesignerQuirks, SecondPaintInARunPaintsAnotherPicture) {
  const std::string trace = run_designer("PxP").text;
  const size_t first = trace.find("set_pixel");
  const size_t second = trace.find("set_pixel", trace.find("get_key 120"));
  EXPECT_EQ(line_at(trace, first), "set_pixel 436 90");
  EXPECT_EQ(line_at(trace, second), "set_pixel 133 230");
}

}  // namespace
