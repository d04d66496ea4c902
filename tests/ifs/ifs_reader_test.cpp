// The IFS reader: the forms numbers take, designs and comments wherever they
// stand, and an exported design read back as the designer's own floats.
#include "ifs/ifs_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "designer/design.h"
#include "ifs/ifs_writer.h"

namespace {

// Texts are read through this helper, which reports a failed read with its line and message but
// does not stop the caller, so the tests check the number of designs before they index them. They
// go from single numbers to the layout of whole designs, and end with a round trip: a design is
// edited, written out as text, read back and compared float by float. That last test works on the
// designer's global design and restores the default at its end.
std::vector<IfsDesign> read_or_fail(const std::string& text) {
  std::vector<IfsDesign> designs;
  IfsError error;
  EXPECT_TRUE(read_ifs(text, designs, error)) << error.line << ": " << error.message;
  return designs;
}

TEST(IfsReader, ReadsNumbersInEveryUsualForm) {
  // Values are compared exactly. An exponent too small for a double gives 0 instead of a refusal,
  // and leading zeros do not make a number octal. The check of -0 does not see the sign, as -0
  // equals 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"3", 3},         {"-2", -2},    {"+4", 4},  {"0.25", 0.25}, {".5", 0.5},
      {"-.5", -0.5},    {"+.5", 0.5},  {"5.", 5},  {"1e2", 100},   {"1E-2", 0.01},
      {"-1.5e+1", -15}, {"1e-999", 0}, {"007", 7}, {"-0", 0},
  };
  for (const auto& [text, value] : cases) {
    const auto designs = read_or_fail(std::string("n {\n") + text + " 0 0 0.5 0 0 1\n}\n");
    ASSERT_EQ(designs.size(), 1u) << text;
    EXPECT_EQ(designs[0].maps[0].coefficients[0], value) << text;
  }
}

TEST(IfsReader, RefusesWhatIsNoNumber) {
  // Includes forms that strtod would take in part or whole, such as 0x10, 1e and 1,5. The message
  // must quote the full word, not just the piece that failed.
  for (const char* text : {"+-1", "--1", "1e", "0x10", "1,5", "e5", "+", "."}) {
    std::vector<IfsDesign> designs;
    IfsError error;
    EXPECT_FALSE(read_ifs(std::string("n {\n") + text + " 0 0 0.5 0 0 1\n}\n", designs, error))
        << text;
    EXPECT_EQ(error.line, 2) << text;
    EXPECT_EQ(error.message, std::string("'") + text + "' is not a number");
  }
}

TEST(IfsReader, ReadsSeveralDesignsWithCommentsAnywhere) {
  const auto designs = read_or_fail(
      "; a collection\n"
      "first{ ; the brace may touch the name\n"
      "  0.5 0 0 0.5 0 0 0.5 ; a map\n"
      "  +0.5 0 0 0.5 0.5 0 0.25;no space before the comment\n"
      "  0.5 0 0 0.5 0.25 0.5 .25}\n"
      "\n"
      "second ; the brace on the next line\n"
      "{\n"
      "0.1 0.2 0.3 0.4 0.5 0.6 1\n"
      "}  ; done\n");
  ASSERT_EQ(designs.size(), 2u);
  EXPECT_EQ(designs[0].name, "first");
  EXPECT_EQ(designs[0].line, 2);
  ASSERT_EQ(designs[0].maps.size(), 3u);
  EXPECT_EQ(designs[0].maps[1].coefficients[4], 0.5);
  // Written as .25} in the text: the brace ends the number without a space.
  EXPECT_EQ(designs[0].maps[2].probability, 0.25);
  EXPECT_EQ(designs[1].name, "second");
  ASSERT_EQ(designs[1].maps.size(), 1u);
  EXPECT_EQ(designs[1].maps[0].coefficients[5], 0.6);
  // Counted over the whole text, blank and comment lines included.
  EXPECT_EQ(designs[1].maps[0].line, 9);
  // A plain design without the designer's own settings leaves look empty.
  EXPECT_FALSE(designs[0].look || designs[1].look);
}

// replay's export of an edited tree, read back: the floats are the design's own.
TEST(IfsReader, ReadsAnExportedDesignAsTheDesignersFloats) {
  Design d = default_design();
  d.parts[2].spin_x = 1.25f;  // a skewed part, so that b and c differ
  // The edit goes into the global first, because update_part_matrix takes only a slot and works
  // there. The matrices are then computed again from the new spin, slot 0 (the base) included.
  design = d;
  design.aspect = 1;
  for (int slot = 0; slot <= design.part_count; ++slot) update_part_matrix(slot);
  design.colors[2][3] = 12;
  const auto designs = read_or_fail(design_to_ifs(design, "edited"));
  ASSERT_EQ(designs.size(), 1u);
  const IfsDesign& read = designs[0];
  ASSERT_TRUE(read.look);
  ASSERT_EQ(read.maps.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const PartMatrix& m = design.matrices[i + 1];
    // Slot 0 is the base, so map i belongs to part i + 1; the colour set at [2][3] comes back at
    // [1][3]. Equality is exact, so the text must carry enough digits to restore each float.
    const std::array<float, 6> expected = {
        m.a, m.b, m.c, m.d, design.parts[i + 1].move_x, design.parts[i + 1].move_y};
    EXPECT_EQ(read.maps[i].single, expected) << "part " << i + 1;
    for (size_t level = 0; level < 6; ++level) {
      EXPECT_EQ(read.look->colors[i][level], design.colors[i + 1][level]);
    }
  }
  const PartMatrix& base = design.matrices[0];
  const std::array<float, 6> base_expected = {base.a, base.b, base.c, base.d, 320.0f, 350.0f};
  EXPECT_EQ(read.look->base, base_expected);
  EXPECT_EQ(read.look->aspect, 1.0f);
  EXPECT_EQ(read.look->level_count, 5);
  EXPECT_EQ(read.look->palette[14], (std::array<uint8_t, 3>{63, 63, 21}));  // yellow
  // Puts the shared design back, so that the edits do not reach tests that run later.
  design = default_design();
}

}  // namespace
