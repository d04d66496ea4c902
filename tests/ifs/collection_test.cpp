// A collection as people keep them, two-dimensional designs beside
// three-dimensional ones: the reader passes over the latter, and only naming
// one of them is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ifs/design_choice.h"
#include "ifs/ifs_reader.h"

namespace {

// One text with five designs, two readable and three not, is read afresh by the tests and then
// listed, chosen from by name, or extended with a fault. Reading gives two separate lists, designs
// and skipped, and the listing and the choice need both. A skipped design leaves the read
// successful as long as another one is readable; other faults still refuse the whole text. Line
// numbers are part of what is checked, so this map ends its own line.
constexpr char three_d_map[] = " 0.5 0 0 0 0.5 0 0 0 0.5 0 0 0 1\n";

// The three skipped designs differ in how they show it: a mark that touches the name and stays
// part of it, a mark set apart and dropped from the name, and no mark at all, where only the 13
// numbers of the second map tell. Adding a line here shifts the line numbers expected in the
// tests.
const std::string collection = std::string("square { 0.5 0 0 0.5 0 0 1 }\n") +         // line 1
                               "3dfern(3D) {\n" + three_d_map + "}\n" +                // lines 2-4
                               "space (3D) {\n" + three_d_map + "}\n" +                // lines 5-7
                               "cube {\n 0.5 0 0 0.5 0 0 1\n" + three_d_map +          // lines 8-10
                               "}\n"                                                   // line 11
                               "pair {\n 0.5 0 0 0.5 0 0 1\n 0.5 0 0 0.5 1 0 1\n}\n";  // 12-15

// What one read gives; error is looked at only when ok is false.
struct Read {
  std::vector<IfsDesign> designs;
  std::vector<SkippedDesign> skipped;
  IfsError error;
  bool ok = false;
};

Read read(const std::string& text) {
  Read r;
  r.ok = read_ifs(text, r.designs, r.skipped, r.error);
  return r;
}

TEST(IfsCollection, PassesOver3dDesignsReadsTheOthers) {
  const Read r = read(collection);
  ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
  ASSERT_EQ(r.designs.size(), 2u);
  EXPECT_EQ(r.designs[0].name, "square");
  EXPECT_EQ(r.designs[1].name, "pair");
  // A design's line is that of its name, and end_line that of its closing brace.
  EXPECT_EQ(r.designs[1].line, 12);
  EXPECT_EQ(r.designs[1].end_line, 15);
  EXPECT_EQ(r.designs[1].maps.size(), 2u);
  const struct {
    const char* name;
    int line;
    const char* reason;
  } expected[] = {
      {"3dfern(3D)", 2, "design '3dfern(3D)' is three-dimensional, which is not supported"},
      {"space", 5, "design 'space' is three-dimensional, which is not supported"},
      {"cube", 10, "three-dimensional maps (13 numbers) are not supported"},
  };
  // Equal sizes keep the index within expected in the loop.
  ASSERT_EQ(r.skipped.size(), std::size(expected));
  for (size_t i = 0; i < r.skipped.size(); ++i) {
    EXPECT_EQ(r.skipped[i].name, expected[i].name);
    EXPECT_EQ(r.skipped[i].line, expected[i].line) << expected[i].name;
    EXPECT_EQ(r.skipped[i].reason, expected[i].reason);
  }
}

TEST(IfsCollection, ListsEveryDesignAndWhySomeAreSkipped) {
  const Read r = read(collection);
  EXPECT_EQ(ifs_listing(r.designs, r.skipped),
            "square\n"
            "3dfern(3D) (skipped: design '3dfern(3D)' is three-dimensional, which is not "
            "supported)\n"
            "space (skipped: design 'space' is three-dimensional, which is not supported)\n"
            "cube (skipped: three-dimensional maps (13 numbers) are not supported)\n"
            "pair\n");
  // Leaves out the design passed in and gives no reasons, only the mark.
  EXPECT_EQ(other_designs(r.designs, r.skipped, r.designs[1]),
            "square, 3dfern(3D) (skipped), space (skipped), cube (skipped)");
}

TEST(IfsCollection, ChoosesByNameRefusesOnlyTheSkipped) {
  const Read r = read(collection);
  const struct {
    const char* name;
    const char* chosen;  // nullptr: refused
    int line;
    const char* message;
  } cases[] = {
      {nullptr, "square", 0, ""},
      {"pair", "pair", 0, ""},
      {"cube", nullptr, 10, "three-dimensional maps (13 numbers) are not supported"},
      {"space", nullptr, 5, "design 'space' is three-dimensional, which is not supported"},
      {"fern", nullptr, 0, "no design named 'fern' (it holds square, pair)"},
  };
  for (const auto& c : cases) {
    IfsError error;
    const IfsDesign* chosen = choose_ifs_design(r.designs, r.skipped, c.name, error);
    if (c.chosen != nullptr) {
      ASSERT_NE(chosen, nullptr) << c.chosen;
      EXPECT_EQ(chosen->name, c.chosen);
    } else {
      EXPECT_EQ(chosen, nullptr) << c.name;
      EXPECT_EQ(error.line, c.line) << c.name;
      EXPECT_EQ(error.message, c.message) << c.name;
    }
  }
}

TEST(IfsCollection, AFaultElsewhereStillRefusesTheFile) {
  const struct {
    std::string text;
    int line;
    const char* message;
  } cases[] = {
      // Every design skipped: the first one's reason.
      {std::string("a (3D) {\n") + three_d_map + "}\nb {\n" + three_d_map + "}\n", 1,
       "design 'a' is three-dimensional, which is not supported"},
      {collection + "bad {\n 0.5 0 0 0.5 0\n}\n", 17,
       "a map needs 7 numbers (a b c d e f p), not 5"},
      {collection + "cube { 0.5 0 0 0.5 0 0 1 }\n", 16,
       "a second design named 'cube' (the first is at line 8)"},
      {"x (3D) {\n" + std::string(three_d_map), 1, "the '{' of design 'x' is never closed"},
  };
  for (const auto& c : cases) {
    const Read r = read(c.text);
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text;
    EXPECT_EQ(r.error.message, c.message) << c.text;
  }
}

}  // namespace
