// The <after N> each key is written down with, by where the backend was
// when it typed the key and what was still unread then.
#include "sessions/key_recording.h"

#include <gtest/gtest.h>

#include <string>

TEST(KeyRecording, CountsTheKeyChecksThatFirstSeeAKey) {
  KeyRecording recording;
  recording.typed({.code = 'd'}, TypedWhile::waiting);
  EXPECT_EQ(recording.key_read(), "d\n");  // taken at once: no <after>

  for (int i = 0; i < 7; ++i) recording.key_check();
  recording.typed({.code = 27}, TypedWhile::key_check);  // inside the 7th check
  EXPECT_EQ(recording.key_read(), "<after 7><Esc>\n");

  recording.key_check();
  recording.key_check();
  recording.typed({.extended = true, .scan_code = 72}, TypedWhile::working);  // seen by the 3rd
  recording.typed({.code = 'p'}, TypedWhile::key_check);  // behind one still unread
  recording.key_check();
  EXPECT_EQ(recording.key_read(), "<after 3><Up>\n");
  EXPECT_EQ(recording.key_read(), "<after 1>p\n");

  recording.typed({.code = 'x'}, TypedWhile::working);  // before any check since the read
  EXPECT_EQ(recording.key_read(), "<after 1>x\n");

  for (int i = 0; i < 5; ++i) recording.key_check();
  recording.restart_count();  // a script's key was read
  recording.key_check();
  recording.typed({.code = 'q'}, TypedWhile::key_check);
  EXPECT_EQ(recording.key_read(), "<after 1>q\n");
  EXPECT_EQ(recording.key_read(), "");  // nothing typed
}
