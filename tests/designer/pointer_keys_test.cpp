// The pointer over the designer: the keys a click, a drag, the wheel and
// touch gestures type, on designs whose geometry is known, and that those
// keys, typed, select what was under the pointer.
#include "designer/pointer_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "designer/design.h"
#include "designer/outline.h"
#include "keys/key_script.h"
#include "screen/memory_screen.h"
#include "tests/designer/run_designer.h"
#include "tests/support/golden.h"

namespace {

std::string script_of(const std::vector<ScriptKey>& keys) {
  std::string text;
  for (const ScriptKey& key : keys) text += script_text(key);
  return text;
}

// The design after the keys of setup, as the editing view shows it.
Design design_after(const std::string& setup) {
  run_designer(setup);
  return design;
}

std::string largest_design_keys() {
  std::string keys = read_file(KEYS_DIR "/largest_design.keys");
  keys.erase(keys.rfind('d'));  // its Draw
  return keys;
}

PointerEvent at(PointerAction action, double x, double y,
                PointerButton button = PointerButton::left) {
  PointerEvent event;
  event.action = action;
  event.x = x;
  event.y = y;
  event.button = button;
  return event;
}

PointerEvent finger(PointerAction action, int64_t id, double x, double y) {
  PointerEvent event = at(action, x, y);
  event.finger = id;
  return event;
}

PointerEvent wheel(int32_t notches, bool shift = false, bool ctrl = false, bool alt = false) {
  PointerEvent event = at(PointerAction::wheel, 100, 100);
  event.wheel = notches;
  event.shift = shift;
  event.ctrl = ctrl;
  event.alt = alt;
  return event;
}

// The keys a whole gesture types, one script per event.
std::vector<std::string> gesture_keys(const Design& d, const std::vector<PointerEvent>& events,
                                      bool picture = false) {
  PointerGesture gesture;
  std::vector<std::string> typed;
  for (const PointerEvent& event : events) {
    typed.push_back(script_of(pointer_keys(d, picture, event, gesture).keys));
  }
  return typed;
}

std::string click_keys(const Design& d, double x, double y,
                       PointerButton button = PointerButton::left) {
  const auto typed = gesture_keys(
      d, {at(PointerAction::press, x, y, button), at(PointerAction::release, x, y, button)});
  return typed[0] + typed[1];
}

struct ClickCase {
  const char* setup;  // keys that make the design
  int x, y;           // the click, in screen pixels
  const char* keys;   // what it types
};

// The tree: the trunk from (308, 230) to (340, 470); part 1 about (314,
// 194) above it, part 2 about (274, 310) to its left, part 3 about (368, 312)
// to its right; the whole design's marker, a T from (320, 286) down to
// (288..352, 350).
const ClickCase tree_clicks[] = {
    {"", 314, 194, "<Tab>"},                      // part 1 from the whole design
    {"", 274, 310, "<Tab><Tab>"},                 // part 2
    {"", 368, 312, "<Tab><Tab><Tab>"},            // part 3
    {"<Tab><Tab>", 314, 194, "<Tab><Tab><Tab>"},  // part 1 from part 2: 3, whole, 1
    {"<Tab><Tab>", 274, 310, ""},                 // part 2 is selected: grabbed
    {"<Tab><Tab>", 50, 50, "<Tab><Tab>"},         // empty area: the whole design
    {"<Tab><Tab><Tab>", 50, 400, "<Tab>"},        // from the last part, one Tab
    {"", 50, 50, ""},                             // the whole design is selected
    {"", 320, 300, ""},                           // its marker
    {"", 327, 455, ""},                           // the trunk is no part
    {"<Tab>", 320, 300, "<Tab><Tab><Tab>"},       // not part 1's marker: whole design
    {"<Tab>", 314, 130, ""},                      // part 1's marker stem, on its top
    {"", 511, 100, ""},                           // the last column left of the panel
    {"", 640, 100, ""},                           // beyond the screen
    {"", -1, 100, ""},                            //
    {"", 100, 480, ""},                           //
    // Overlaps: a copy of part 1 moved over it and shrunk is the smaller
    // outline and wins where both lie; the larger where it alone lies.
    {"<Tab><Ins><Left><Left><Up><Up><Up><Up>/<Tab>", 309, 190, "<Tab><Tab><Tab><Tab>"},
    {"<Tab><Ins><Left><Left><Up><Up><Up><Up>/<Tab>", 316, 256, ""},
    {"<Tab><Ins><Left><Left><Up><Up><Up><Up>/", 316, 256, "<Tab>"},
    // Point mode, vertex 0 at (326, 230): the vertices near the pointer.
    {"`", 341, 468, "`"},
    {"`", 313, 471, "``"},
    {"`", 309, 231, "```"},
    {"``", 326, 230, "```"},
    {"`", 326, 230, ""},  // the selected vertex: grabbed
    {"`", 326, 250, ""},  // its cross
    {"`", 100, 100, ""},  // nothing there
    {"`", 274, 310, ""},  // parts are not picked in point mode
};

TEST(DesignerPointer, ClicksOnTheTreeTypeTheFewestKeys) {
  for (const ClickCase& c : tree_clicks) {
    const Design d = design_after(c.setup);
    EXPECT_EQ(click_keys(d, c.x, c.y), c.keys) << c.setup << " at " << c.x << ", " << c.y;
  }
}

TEST(DesignerPointer, MenuRowsTypeTheirKeys) {
  const Design d = design_after("");
  const char* left[] = {"D", "P", "B", "<Tab>", "`", "<Ins>", "<Del>",
                        "*", "/", "+", ";",     "[", "]",     "<Esc>"};
  const char* right[] = {"D", "P", "B", "<Tab>", "`", "<Ins>", "<Del>",
                         "*", "/", "-", "'",     "[", "]",     "<Esc>"};
  for (int row = 0; row < 14; ++row) {
    const int y = (row + 1) * 16 + 7;
    EXPECT_EQ(click_keys(d, 520, y), left[row]) << row;
    EXPECT_EQ(click_keys(d, 639, (row + 1) * 16), left[row]) << row;
    EXPECT_EQ(click_keys(d, 600, y, PointerButton::right), right[row]) << row;
    EXPECT_EQ(click_keys(d, 600, y, PointerButton::middle), "") << row;
  }
  EXPECT_EQ(click_keys(d, 520, 15), "");   // the heading
  EXPECT_EQ(click_keys(d, 520, 240), "");  // below Quit
  EXPECT_EQ(click_keys(d, 600, 470), "");  // the name
  // The panel's keys whatever the mode.
  EXPECT_EQ(click_keys(design_after("`"), 520, 16 * 4 + 2), "<Tab>");
}

TEST(DesignerPointer, DragTypesAnArrowPerSixteenPixels) {
  const Design d = design_after("<Tab>");
  const auto typed = gesture_keys(d, {
                                         at(PointerAction::press, 314, 194),
                                         at(PointerAction::move, 329, 194),
                                         at(PointerAction::move, 330, 194),
                                         at(PointerAction::move, 362, 201),
                                         at(PointerAction::move, 350, 201),
                                         at(PointerAction::move, 329, 180),
                                         at(PointerAction::move, 300, 150),
                                         at(PointerAction::release, 300, 150),
                                         at(PointerAction::move, 400, 400),
                                     });
  const std::vector<std::string> expected = {
      "", "", "<Right>", "<Right><Right>", "", "<Left><Left>", "<Left><Up><Up>", "", ""};
  EXPECT_EQ(typed, expected);
}

TEST(DesignerPointer, DragAfterAPickMovesWhatWasPicked) {
  const Design d = design_after("");
  const auto typed =
      gesture_keys(d, {at(PointerAction::press, 274, 310), at(PointerAction::move, 274, 342),
                       at(PointerAction::release, 274, 342)});
  EXPECT_EQ(typed, (std::vector<std::string>{"<Tab><Tab>", "<Down><Down>", ""}));
  // Point mode: the vertex near the pointer is picked and dragged.
  const auto vertex = gesture_keys(
      design_after("`"), {at(PointerAction::press, 340, 470), at(PointerAction::move, 300, 470)});
  EXPECT_EQ(vertex, (std::vector<std::string>{"`", "<Left><Left>"}));
  // A press on nothing drags nothing.
  const auto nothing = gesture_keys(
      design_after("`"), {at(PointerAction::press, 100, 100), at(PointerAction::move, 200, 200)});
  EXPECT_EQ(nothing, (std::vector<std::string>{"", ""}));
}

TEST(DesignerPointer, KeysAfterTheFirstOfAGestureJoinIt) {
  const Design d = design_after("");
  PointerGesture gesture;
  const PointerReply press = pointer_keys(d, false, at(PointerAction::press, 274, 310), gesture);
  const PointerReply first = pointer_keys(d, false, at(PointerAction::move, 290, 310), gesture);
  const PointerReply release =
      pointer_keys(d, false, at(PointerAction::release, 290, 310), gesture);
  const PointerReply next = pointer_keys(d, false, at(PointerAction::press, 50, 50), gesture);
  EXPECT_FALSE(press.joins_gesture);
  EXPECT_TRUE(first.joins_gesture);
  EXPECT_FALSE(next.joins_gesture);
  EXPECT_EQ(press.cursor, PointerCursor::move);
  EXPECT_EQ(release.keys.size(), 0U);
  // A drag that starts without keys: its first arrow starts the step.
  PointerGesture grab;
  pointer_keys(d, false, at(PointerAction::press, 50, 50), grab);
  EXPECT_FALSE(pointer_keys(d, false, at(PointerAction::move, 70, 50), grab).joins_gesture);
  EXPECT_TRUE(pointer_keys(d, false, at(PointerAction::move, 90, 50), grab).joins_gesture);
}

TEST(DesignerPointer, WheelReshapesBySteps) {
  const Design d = design_after("");
  struct WheelCase {
    PointerEvent event;
    const char* keys;
  };
  const WheelCase cases[] = {
      {wheel(1), "*"},
      {wheel(-1), "/"},
      {wheel(3), "***"},
      {wheel(1, true), "+"},
      {wheel(-1, true), "-"},
      {wheel(1, false, true), "]"},
      {wheel(-1, false, true), "["},
      {wheel(1, false, false, true), ";"},
      {wheel(-2, false, false, true), "''"},
      {wheel(1, true, true), "]"},  // Ctrl before Alt before Shift
      {wheel(1, true, false, true), ";"},
      {wheel(100), "********"},  // at most eight a turn
      {wheel(0), ""},
  };
  for (const WheelCase& c : cases) {
    PointerGesture gesture;
    EXPECT_EQ(script_of(pointer_keys(d, false, c.event, gesture).keys), c.keys) << c.keys;
    EXPECT_EQ(script_of(pointer_keys(d, true, c.event, gesture).keys), "") << "picture";
  }
}

TEST(DesignerPointer, PressInAPictureEndsItOnly) {
  const Design d = design_after("");
  for (const auto& [x, y] : {std::pair{314, 194}, {520, 40}, {50, 50}, {700, 10}}) {
    const auto typed =
        gesture_keys(d,
                     {at(PointerAction::press, x, y), at(PointerAction::move, x + 90, y),
                      at(PointerAction::release, x + 90, y)},
                     true);
    EXPECT_EQ(typed, (std::vector<std::string>{"<Esc>", "", ""})) << x << ", " << y;
  }
  const auto tap = gesture_keys(d,
                                {finger(PointerAction::touch_down, 5, 314, 194),
                                 finger(PointerAction::touch_move, 5, 400, 194),
                                 finger(PointerAction::touch_up, 5, 400, 194)},
                                true);
  EXPECT_EQ(tap, (std::vector<std::string>{"<Esc>", "", ""}));
}

TEST(DesignerPointer, OneFingerTapsAndDragsAsTheMouse) {
  const Design d = design_after("");
  const auto typed = gesture_keys(
      d,
      {finger(PointerAction::touch_down, 7, 368, 312),
       finger(PointerAction::touch_move, 7, 390, 312), finger(PointerAction::touch_up, 7, 390, 312),
       finger(PointerAction::touch_down, 8, 520, 40), finger(PointerAction::touch_up, 8, 520, 40)});
  EXPECT_EQ(typed, (std::vector<std::string>{"<Tab><Tab><Tab>", "<Right>", "", "P", ""}));
}

TEST(DesignerPointer, PinchGrowsAndShrinksTwistSpins) {
  const Design d = design_after("<Tab>");
  PointerGesture gesture;
  const auto keys = [&](const PointerEvent& event) {
    return script_of(pointer_keys(d, false, event, gesture).keys);
  };
  EXPECT_EQ(keys(finger(PointerAction::touch_down, 1, 200, 200)), "<Tab><Tab><Tab>");
  EXPECT_EQ(keys(finger(PointerAction::touch_down, 2, 300, 200)), "");
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 2, 315, 200)), "");     // 15%
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 2, 316.5, 200)), "*");  // 16.5%
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 2, 335, 200)), "*");    // 1.16^2 = 1.3456
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 2, 299, 200)), "//");
  // A twentieth of a turn clockwise (y grows down the screen) and back.
  const double pi = 3.14159265358979;
  const auto turned = [&](double angle) {
    return finger(PointerAction::touch_move, 2, 200 + 100 * std::cos(angle),
                  200 + 100 * std::sin(angle));
  };
  EXPECT_EQ(keys(turned(pi / 16 + 0.01)), "+");
  EXPECT_EQ(keys(turned(3 * pi / 16 + 0.01)), "++");
  EXPECT_EQ(keys(turned(-pi / 16 - 0.01)), "----");
  // The first finger's moves pinch too (199 pixels apart now: 1.16^4 < 1.99
  // < 1.16^5), and drag nothing.
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 1, 100, 200)), "****");
  EXPECT_EQ(keys(finger(PointerAction::touch_up, 2, 0, 0)), "");
  EXPECT_EQ(keys(finger(PointerAction::touch_move, 1, 0, 0)), "");  // the one left drags not
  EXPECT_EQ(keys(finger(PointerAction::touch_up, 1, 0, 0)), "");
  EXPECT_EQ(gesture.kind, PointerGesture::Kind::none);
}

TEST(DesignerPointer, CursorShowsWhatAPressDoes) {
  const Design d = design_after("<Tab><Tab>");
  PointerGesture gesture;
  const auto cursor = [&](double x, double y) {
    return pointer_keys(d, false, at(PointerAction::move, x, y), gesture).cursor;
  };
  EXPECT_EQ(cursor(274, 310), PointerCursor::move);  // the selected part
  EXPECT_EQ(cursor(314, 194), PointerCursor::hand);  // another
  EXPECT_EQ(cursor(50, 50), PointerCursor::arrow);   // empty
  EXPECT_EQ(cursor(520, 40), PointerCursor::arrow);  // the panel
  EXPECT_EQ(pointer_keys(design_after(""), false, at(PointerAction::move, 50, 50), gesture).cursor,
            PointerCursor::move);  // the whole design selected: a drag moves it
  EXPECT_EQ(pointer_keys(d, true, at(PointerAction::move, 274, 310), gesture).cursor,
            PointerCursor::arrow);
  const Design points = design_after("`");
  EXPECT_EQ(pointer_keys(points, false, at(PointerAction::move, 340, 470), gesture).cursor,
            PointerCursor::hand);
}

// Over a grid of the screen: a click's keys, typed after the design's own,
// leave selected what pointer_target found there, and a second click there
// types nothing.
void expect_clicks_select_their_target(const std::string& setup, int spacing) {
  const Design before = design_after(setup);
  for (int y = 4; y < 480; y += spacing) {
    for (int x = 4; x < 512; x += spacing) {
      const PointerTarget target = pointer_target(before, x, y);
      const std::string keys = click_keys(before, x, y);
      if (target.kind == PointerTarget::Kind::nothing) {
        EXPECT_EQ(keys, "");
        continue;
      }
      const Design after = design_after(setup + keys);
      if (target.kind == PointerTarget::Kind::select_point ||
          (target.kind == PointerTarget::Kind::grab && before.point_mode != 0)) {
        EXPECT_EQ(after.current_point, target.index) << x << ", " << y;
      } else {
        EXPECT_EQ(after.current_part, target.index) << x << ", " << y;
      }
      EXPECT_EQ(click_keys(after, x, y), "") << setup << keys << " at " << x << ", " << y;
    }
  }
}

TEST(DesignerPointer, ClicksSelectWhatIsUnderThePointer) {
  expect_clicks_select_their_target("", 16);
  expect_clicks_select_their_target("<Tab><Tab>", 16);
  expect_clicks_select_their_target("`", 16);
  expect_clicks_select_their_target(largest_design_keys(), 36);
  expect_clicks_select_their_target(largest_design_keys() + "`", 36);
}

double area_of(const Design& d, int part) {
  const OutlineMap map = part_outline_map(d, part);
  double twice = 0;
  for (int j = 0, k = d.point_count - 1; j < d.point_count; k = j++) {
    const ScreenPoint a = outline_point(map, d.points[k]);
    const ScreenPoint b = outline_point(map, d.points[j]);
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    twice += ax * by - bx * ay;
  }
  return std::fabs(twice) / 2;
}

// Its parts lie one over the other: at each part's centre a part is picked,
// by the fewest Tabs, and it is no larger than the part there.
TEST(DesignerPointer, LargestDesignPicksSmallestOutline) {
  const Design d = design_after(largest_design_keys());
  ASSERT_EQ(d.part_count, 19);
  for (int part = 1; part <= d.part_count; ++part) {
    const ScreenPoint centre = design_to_screen(d, d.parts[part].move_x, d.parts[part].move_y);
    const PointerTarget target = pointer_target(d, centre.x, centre.y);
    ASSERT_GT(target.index, 0) << part;
    EXPECT_LE(area_of(d, target.index), area_of(d, part)) << part;
    std::string tabs;
    for (int i = 0; i < (target.index - d.current_part + 20) % 20; ++i) tabs += "<Tab>";
    EXPECT_EQ(click_keys(d, centre.x, centre.y), tabs) << part;
  }
}

}  // namespace
