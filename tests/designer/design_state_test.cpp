// What the platform reads from the designer's record: the steps of a
// session, the picture on the screen and the words of the title.
#include "designer/design_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "designer/session_summary.h"
#include "tests/designer/run_designer.h"

namespace {

std::vector<ScriptKey> keys_of(const std::string& script) {
  std::vector<ScriptKey> keys;
  std::string error;
  EXPECT_TRUE(parse_key_script(script, keys, error)) << error;
  return keys;
}

struct StepCase {
  const char* keys;
  size_t steps;
};

// Each kind of step counts once; pictures, the menu cursor, keys without a
// command and refusals count none. Enter counts as the row's key.
const StepCase step_cases[] = {
    {"*", 1},
    {"/", 1},
    {"+", 1},
    {"-", 1},
    {";", 1},
    {"'", 1},
    {"[", 1},
    {"]", 1},
    {"<Up>", 1},
    {"<Down>", 1},
    {"<Left>", 1},
    {"<Right>", 1},
    {"<Tab>", 1},
    {"`", 1},
    {"<Ins>", 1},
    {"<Del>", 1},
    {"``<Ins><Del>", 4},  // in point mode: the vertex commands
    {"d<Esc>", 0},        // a Draw stopped, and the key that returns
    {"dx", 0},
    {"px", 0},
    {"bx", 0},
    {"<Space><Space><Backspace>", 0},
    {"~q<F9>", 0},
    {"<Del><Del><Del><Del><Del>", 3},                   // the last two are refused
    {"<Enter>x", 0},                                    // Enter on the Draw row: a picture
    {"<Space><Space><Space><Enter>", 1},                // Next Part
    {"<Space><Space><Space><Space><Space><Enter>", 1},  // Insert
    {"*d<Esc>*", 2},
    {"<Tab><Tab><Tab><Tab>", 4},  // back at the whole design: still steps
};

TEST(DesignerSteps, EachKindOfKeyCountsAsAStepOrNot) {
  for (const StepCase& c : step_cases) {
    const SessionSummary summary = summarize_session(keys_of(c.keys));
    EXPECT_EQ(summary.steps, c.steps) << c.keys;
    EXPECT_EQ(summary.keys, keys_of(c.keys).size()) << c.keys;
  }
}

TEST(DesignerSteps, ASummarySaysThePartsAndPointsMade) {
  const SessionSummary summary = summarize_session(keys_of("<Ins>`<Ins><Ins>"));
  EXPECT_EQ(summary.parts, 4);
  EXPECT_EQ(summary.points, 6);
  EXPECT_EQ(summary.steps, 4);
  const SessionSummary empty = summarize_session({});
  EXPECT_EQ(empty.parts, 3);
  EXPECT_EQ(empty.points, 4);
  EXPECT_EQ(empty.steps, 0);
}

TEST(DesignerSteps, DesignsDifferInEveryFieldACommandChanges) {
  const Design tree = default_design();
  EXPECT_FALSE(designs_differ(tree, tree));
  const std::vector<void (*)(Design&)> changes = {
      [](Design& d) { d.parts[2].move_x += 1; },
      [](Design& d) { d.parts[19].size_y = 1; },  // beyond the count, kept for Insert
      [](Design& d) { d.part_count = 2; },
      [](Design& d) { d.matrices[1].b = 1; },
      [](Design& d) { d.base_inverse.d = 2; },
      [](Design& d) { d.points[3].y = 0; },
      [](Design& d) { d.point_count = 3; },
      [](Design& d) { d.colors[4][2] = 1; },
      [](Design& d) { d.current_part = 1; },
      [](Design& d) { d.current_point = 1; },
      [](Design& d) { d.point_mode = 1; },
      [](Design& d) { d.parts[0].size_x = -0.0f; },  // the bits differ from 0
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    Design changed = tree;
    changed.parts[0].size_x = 0;
    Design base = tree;
    base.parts[0].size_x = 0;
    changes[i](changed);
    EXPECT_TRUE(designs_differ(base, changed)) << "change " << i;
    // The look after each key sees the change once, and keeps it.
    design = base;
    forget_design_look();
    design_changed_since_last_look();
    changes[i](design);
    EXPECT_TRUE(design_changed_since_last_look()) << "change " << i;
    EXPECT_FALSE(design_changed_since_last_look()) << "change " << i << ", looked at again";
  }
  design = tree;
  forget_design_look();
  Design grown = tree;
  grown.parts[0].size_x = std::numeric_limits<float>::infinity();
  grown.matrices[0].a = std::nanf("");
  EXPECT_FALSE(designs_differ(grown, grown));
}

struct TitleCase {
  const char* keys;
  const char* title;
};

const TitleCase title_cases[] = {
    {"", "whole design, 3 parts"},
    {"<Tab>", "part 1 of 3"},
    {"<Tab><Tab>", "part 2 of 3"},
    {"<Ins>", "part 1 of 4"},
    {"<Tab><Tab><Tab><Tab>", "whole design, 3 parts"},
    {"<Del><Del>", "part 1 of 1"},
    {"<Del><Del><Del>", "whole design, 0 parts"},
    {"<Del><Del><Tab><Del>", "whole design, 0 parts"},
    {"<Del><Del><Tab>", "whole design, 1 part"},
    {"`", "point mode, vertex 1 of 4"},
    {"```", "point mode, vertex 3 of 4"},
    {"``<Ins>", "point mode, vertex 2 of 5"},
    {"`<Tab>", "whole design, 3 parts"},
    {"<Tab><Tab>dx", "part 2 of 3"},
};

TEST(DesignerTitle, SaysWhatIsSelectedAfterEachKey) {
  for (const TitleCase& c : title_cases) {
    run_designer(c.keys);
    EXPECT_EQ(design_title_state(false), c.title) << c.keys;
    EXPECT_EQ(selection_text(design), c.title) << c.keys;
    EXPECT_EQ(design_title_state(true), "drawing\u2026") << c.keys;
  }
}

TEST(DesignerTitle, APictureIsOnTheScreenUntilTheKeyThatEndsIt) {
  run_designer("*");
  EXPECT_FALSE(picture_on_screen());
  run_designer("d");  // waits with the picture drawn
  EXPECT_TRUE(picture_on_screen());
  run_designer("dx");
  EXPECT_FALSE(picture_on_screen());
  run_designer("p");
  EXPECT_TRUE(picture_on_screen());
}

}  // namespace
