// The key queue (what get_key, key_pressed and unget_key report) and the
// script's timing on the headless backend (when keys become waiting).
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include "keys/key_script.h"
#include "screen/headless.h"
#include "screen/screen.h"
#include "tests/support/program_run.h"

namespace {

void start(const std::string& script) {
  std::vector<ScriptKey> keys;
  std::string error;
  ASSERT_TRUE(parse_key_script(script, keys, error)) << error;
  start_headless(keys);
}

// key_pressed calls until one reports a key (at most limit).
int checks_until_key(int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    if (key_pressed() != 0) return i;
  }
  return -1;
}

}  // namespace

TEST(KeyQueue, ExtendedKeyWaitsAsZeroAndScanCode) {
  start("<Up>");
  EXPECT_EQ(get_key(), 0);
  EXPECT_NE(key_pressed(), 0);  // the scan code is still unread
  EXPECT_EQ(get_key(), 72);
  EXPECT_EQ(key_pressed(), 0);
}

TEST(KeyQueue, PushBackComesFirstAndOnlyOnce) {
  start("");
  keyboard_type('x');
  unget_key(-82);
  unget_key('z');  // refused: one key is already pending
  EXPECT_NE(key_pressed(), 0);
  EXPECT_EQ(get_key(), 174);  // the low byte of -82
  EXPECT_EQ(get_key(), 'x');
  EXPECT_EQ(key_pressed(), 0);
}

TEST(KeyQueue, PushBackOfZeroIsWaiting) {
  start("");
  unget_key(256);  // low byte 0
  EXPECT_NE(key_pressed(), 0);
  EXPECT_EQ(get_key(), 0);
}

TEST(KeyQueue, TraceShowsValuesReturnedAndArgumentsPassed) {
  const ProgramRun run = run_program(
      [] {
        unget_key(-83);
        get_key();
        get_key();
        get_key();
        return 0;
      },
      "<Del>");
  EXPECT_EQ(run.text, "unget_key -83\nget_key 173\nget_key 0\nget_key 83\n");
}

TEST(ScriptTiming, ScriptUsedUpEndsTheRun) {
  start("a");
  EXPECT_EQ(get_key(), 'a');
  EXPECT_THROW(get_key(), ScriptFinished);
}

TEST(ScriptTiming, PlainKeyArrivesOnlyWhenTheProgramWaits) {
  start("a");
  EXPECT_EQ(checks_until_key(500), -1);
  EXPECT_EQ(get_key(), 'a');
}

TEST(ScriptTiming, AfterCountsKeyChecksSinceTheLastKeyWasRead) {
  start("<after 5>a<after 3>b");
  EXPECT_EQ(checks_until_key(), 5);  // the first key counts from the start
  EXPECT_NE(key_pressed(), 0);       // still waiting: nothing counts until it is read
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(checks_until_key(), 3);
  EXPECT_EQ(get_key(), 'b');
}

TEST(ScriptTiming, AfterKeyIsDeliveredWhenTheProgramWaitsFirst) {
  start("<after 1000>a");
  EXPECT_EQ(get_key(), 'a');
}

TEST(ScriptTiming, ExtendedKeyIsReadWithItsScanCode) {
  start("<Up><after 2>a");
  EXPECT_EQ(get_key(), 0);
  EXPECT_NE(key_pressed(), 0);  // the scan code; the count has not started
  EXPECT_EQ(get_key(), 72);
  EXPECT_EQ(checks_until_key(), 2);
}

TEST(ScriptTiming, PushedBackCodeKeepsTheCount) {
  start("a<after 2>b");
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(key_pressed(), 0);  // first check since 'a' was read
  unget_key(5);
  EXPECT_EQ(get_key(), 5);
  EXPECT_NE(key_pressed(), 0);  // second check: 'b' arrives
  EXPECT_EQ(get_key(), 'b');
}
