// Undo and redo over random sessions, each session started again from its
// first key as the window does, against a model that keeps the design after
// every step: an undo must give the design before the last step, a redo the
// one undone, whatever pictures and idle keys lay between.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "designer/design_state.h"
#include "designer/program.h"
#include "keys/key_codes.h"
#include "screen/headless.h"
#include "screen/headless_run.h"
#include "sessions/session_edits.h"
#include "tests/designer/run_designer.h"

namespace {

const ProgramWatch watch{design_changed_since_last_look, picture_on_screen, design_title_state};

SessionEdits edits;
size_t keys_read = 0;
std::string new_line;  // the line of the key typed anew, after those the session holds

void key_read() { edits.key_read(keys_read++ < edits.history().size() ? "" : new_line); }

// The program started again on the session's keys and, if given, one more.
void run_again(const ScriptKey* more) {
  std::vector<ScriptKey> keys = edits.history().keys();
  new_line = more != nullptr ? script_text(*more) + "\n" : "";
  if (more != nullptr) keys.push_back(*more);
  keys_read = 0;
  edits.restart();
  reset_designer();
  set_headless_key_watch(key_read);
  run_headless_program(designer_main, keys, nullptr);
  set_headless_key_watch(nullptr);
  edits.look();
}

ScriptKey plain(uint8_t code) { return ScriptKey{.code = code}; }
ScriptKey extended(uint8_t scan) { return ScriptKey{.extended = true, .scan_code = scan}; }

const ScriptKey session_keys[] = {
    plain('*'),
    plain('/'),
    plain('+'),
    plain('-'),
    plain(';'),
    plain('\''),
    plain('['),
    plain(']'),
    extended(scan_up),
    extended(scan_left),
    extended(scan_right),
    extended(scan_down),
    plain('`'),
    plain(tab_key),
    extended(scan_insert),
    extended(scan_delete),
    plain(space_key),
    plain(backspace_key),
    plain(enter_key),
    plain('q'),
    plain('d'),
    plain('p'),
};

TEST(DesignerUndo, RandomSessionsUndoToTheDesignBeforeEachStep) {
  edits.set_watch(watch);
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    edits.load({});
    run_again(nullptr);
    std::vector<Design> done = {design};  // the design after each step kept
    std::vector<Design> undone;
    for (int action = 0; action < 50; ++action) {
      const size_t choice = below(10);
      const std::string where =
          "seed " + std::to_string(seed) + " action " + std::to_string(action);
      if (choice < 7) {
        ScriptKey key = session_keys[below(std::size(session_keys))];
        // No Quit through Enter, and no Draw too long for a test.
        if (key.code == enter_key && menu_row == menu_row_count - 1) key = plain('q');
        if ((key.code == 'd' || (key.code == enter_key && menu_row == 0)) &&
            design.part_count > 5) {
          key = plain('p');
        }
        const Design before = design;
        run_again(&key);
        if (designs_differ(before, design)) {
          done.push_back(design);
          undone.clear();
        }
      } else if (choice < 9) {
        EditHistory after;
        const bool undid = edits.try_edit(Edit::undo, &after);
        ASSERT_EQ(undid, done.size() > 1) << where;
        if (!undid) continue;
        edits.take_over(after);
        run_again(nullptr);
        undone.push_back(done.back());
        done.pop_back();
        ASSERT_FALSE(designs_differ(design, done.back())) << where;
        ASSERT_FALSE(picture_on_screen()) << where;  // back where a command is read
      } else {
        EditHistory after;
        const bool redid = edits.try_edit(Edit::redo, &after);
        ASSERT_EQ(redid, !undone.empty()) << where;
        if (!redid) continue;
        edits.take_over(after);
        run_again(nullptr);
        done.push_back(undone.back());
        undone.pop_back();
        ASSERT_FALSE(designs_differ(design, done.back())) << where;
      }
      ASSERT_EQ(edits.history().steps(), done.size() - 1) << where;
    }
  }
  edits = SessionEdits{};
}

}  // namespace
