// Undo and redo over a session's keys, by the cases of what each key did.
#include "sessions/edit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ScriptKey key(char c) { return ScriptKey{.code = static_cast<uint8_t>(c)}; }

// Keys given as letters: a capital changed what is edited (a step), a
// small letter did not, '!' marks the keys read inside a picture, and '~'
// the keys that go on the gesture of the key before (a drag).
struct Session {
  EditHistory history;
  bool picture = false;
  bool joins = false;
  bool pending_change = false;

  void type(const std::string& keys) {
    for (const char c : keys) {
      if (c == '!' || c == '~') {
        (c == '!' ? picture : joins) = true;
        continue;
      }
      history.key_read(key(c), pending_change, picture, joins);
      pending_change = c >= 'A' && c <= 'Z';
      picture = false;
      joins = false;
    }
  }
  // The program waits: the last key's effect is seen.
  void settle() {
    history.look(pending_change);
    pending_change = false;
  }
  // The run is started again with the history's keys.
  void retype() {
    pending_change = false;
    const std::vector<ScriptKey> keys = history.keys();
    for (const ScriptKey& k : keys) {
      history.key_read(k, pending_change, false);
      pending_change = k.code >= 'A' && k.code <= 'Z';
    }
    settle();
  }
  std::string keys() const {
    std::string text;
    for (const ScriptKey& k : history.keys()) text += static_cast<char>(k.code);
    return text;
  }
};

struct UndoCase {
  const char* typed;
  int undos;
  const char* kept;
};

// Each undo takes the last step with the keys after it; keys before the
// first step stay.
const UndoCase undo_cases[] = {
    {"ABC", 1, "AB"},     {"ABC", 2, "A"},  {"ABC", 3, ""},
    {"AdxBdx", 1, "Adx"}, {"sAdx", 1, "s"}, {"AsBs", 2, ""},
    {"dxpx", 0, "dxpx"},  {"AB", 5, ""},  // past the start: nothing more
    {"AbbbC", 1, "Abbb"}, {"Ab", 1, ""},
};

TEST(EditHistory, UndoTakesBackTheLastStepWithTheKeysAfterIt) {
  for (const UndoCase& c : undo_cases) {
    Session s;
    s.type(c.typed);
    s.settle();
    for (int i = 0; i < c.undos; ++i) {
      s.history.undo();
      s.retype();
    }
    EXPECT_EQ(s.keys(), c.kept) << c.typed << " undone " << c.undos;
  }
}

// A gesture's keys go as one step, and come back as one; the keys keep
// their gesture when the run is started again.
TEST(EditHistory, AGestureIsUndoneAndRedoneWhole) {
  const UndoCase cases[] = {
      {"AB~C~D", 1, "A"},    {"AB~C~D", 2, ""},   {"AB~C~Dx", 1, "A"},    {"Ab~C~D", 1, "A"},
      {"AB~CD~E", 1, "ABC"}, {"AB~CD~E", 2, "A"}, {"B~C~DB~C", 1, "BCD"},
  };
  for (const UndoCase& c : cases) {
    Session s;
    s.type(c.typed);
    s.settle();
    for (int i = 0; i < c.undos; ++i) {
      s.history.undo();
      s.retype();
    }
    EXPECT_EQ(s.keys(), c.kept) << c.typed << " undone " << c.undos;
  }
  Session s;
  s.type("AB~C~D");
  s.settle();
  s.history.undo();
  s.retype();
  EXPECT_TRUE(s.history.redo(false));
  s.retype();
  EXPECT_EQ(s.keys(), "ABCD");
  s.history.undo();  // still one step after coming back
  s.retype();
  EXPECT_EQ(s.keys(), "A");
}

TEST(EditHistory, NothingToUndoWithoutAStep) {
  Session s;
  s.type("dxpq");
  s.settle();
  EXPECT_FALSE(s.history.can_undo());
  EXPECT_FALSE(s.history.undo());
  EXPECT_EQ(s.keys(), "dxpq");
  Session empty;
  EXPECT_FALSE(empty.history.undo());
  EXPECT_FALSE(empty.history.redo(false));
}

TEST(EditHistory, TheLastKeyIsAStepOnceTheProgramWaits) {
  Session s;
  s.type("aB");
  EXPECT_FALSE(s.history.can_undo());  // B not yet seen to change anything
  s.settle();
  EXPECT_TRUE(s.history.undo());
  EXPECT_EQ(s.keys(), "a");
}

TEST(EditHistory, RedoGivesBackTheStepsInTurn) {
  Session s;
  s.type("AdxBC");
  s.settle();
  s.history.undo();
  s.retype();
  s.history.undo();
  s.retype();
  EXPECT_EQ(s.keys(), "Adx");
  EXPECT_TRUE(s.history.redo(false));
  s.retype();
  EXPECT_EQ(s.keys(), "AdxB");
  EXPECT_TRUE(s.history.redo(false));
  s.retype();
  EXPECT_EQ(s.keys(), "AdxBC");
  EXPECT_FALSE(s.history.redo(false));
  EXPECT_EQ(s.keys(), "AdxBC");
}

TEST(EditHistory, KeysThatAreNoStepsKeepWhatCanBeRedone) {
  Session s;
  s.type("ABdx");
  s.settle();
  s.history.undo();  // B, d and x go
  s.retype();
  s.type("pq");
  s.settle();
  EXPECT_TRUE(s.history.redo(false));
  s.retype();
  EXPECT_EQ(s.keys(), "ApqBdx");
}

TEST(EditHistory, ANewStepDropsWhatCouldBeRedone) {
  Session s;
  s.type("ABC");
  s.settle();
  s.history.undo();
  s.retype();
  s.history.undo();
  s.retype();
  s.type("D");
  s.settle();
  EXPECT_FALSE(s.history.can_redo());
  EXPECT_FALSE(s.history.redo(false));
  EXPECT_EQ(s.keys(), "AD");
  s.history.undo();
  s.retype();
  EXPECT_EQ(s.keys(), "A");
  EXPECT_TRUE(s.history.redo(false));  // D, not B or C
  s.retype();
  EXPECT_EQ(s.keys(), "AD");
}

TEST(EditHistory, RetypedStepsKeepWhatCanBeRedone) {
  Session s;
  s.type("ABC");
  s.settle();
  s.history.undo();
  s.retype();  // A and B are steps again, but no new ones
  EXPECT_TRUE(s.history.can_redo());
}

TEST(EditHistory, RedoInsideAPictureDropsTheKeysThatMadeIt) {
  Session s;
  s.type("AB");
  s.settle();
  s.history.undo();
  s.retype();
  s.type("d!k!k");  // a Draw, and two keys it threw away
  s.settle();
  EXPECT_TRUE(s.history.redo(true));
  s.retype();
  EXPECT_EQ(s.keys(), "AB");
}

TEST(EditHistory, LoadedSessionStepsFoundAsRead) {
  Session s;
  s.history.load({key('A'), key('d'), key('x'), key('B')});
  EXPECT_FALSE(s.history.can_undo());
  s.retype();
  EXPECT_EQ(s.history.steps(), 2u);
  s.type("c");
  s.settle();
  EXPECT_EQ(s.keys(), "AdxBc");
  s.history.undo();
  EXPECT_EQ(s.keys(), "Adx");
}

TEST(EditHistory, TheTextHoldsOneKeyALine) {
  EditHistory history;
  history.load(
      {key('a'), ScriptKey{.extended = true, .scan_code = 72}, ScriptKey{.code = 27, .after = 12}});
  EXPECT_EQ(history.text(), "a\n<Up>\n<after 12><Esc>\n");
}

}  // namespace
