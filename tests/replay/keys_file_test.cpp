// Keys files: line ends and comments, names in any case, and files refused
// at their first bad byte or for their size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "designer/session_kind.h"
#include "tests/replay/replay_run.h"
#include "tests/support/golden.h"

namespace {

TEST(ReplayKeysFile, ReadsKeysFromAFileIgnoringLineEnds) {
  const std::string keys = temp_path("keys");
  const std::string trace = temp_path("b.trace");
  std::ofstream(keys) << "a\r\n<Up>\n";
  const Result result = run("triangle --keys-file " + keys + " --trace " + trace);
  EXPECT_EQ(result.status, 0);
  const std::string text = read_file(trace);
  EXPECT_NE(text.find("get_key 97\n"), std::string::npos);
  EXPECT_NE(text.find("get_key 0\nget_key 72\nset_video_mode -1 1\n"), std::string::npos);
  std::remove(keys.c_str());
  std::remove(trace.c_str());
}

TEST(ReplayKeysFile, CommentLinesAndNamesInAnyCase) {
  const std::string keys = temp_path("keys_commented");
  std::ofstream(keys) << "# Draw, back to the design, quit\nd<ESC>\n#<Bogus>\n<esc>\n";
  const std::string from_file = run_apart("designer --keys-file " + keys + " --trace -").out;
  EXPECT_EQ(from_file, run_apart("designer --keys 'd<Esc><Esc>' --trace -").out);
  EXPECT_NE(from_file.find("get_key 100\n"), std::string::npos);
  // Given as text, '#' is a key like any other.
  EXPECT_NE(run_apart("triangle --keys '#' --trace -").out.find("get_key 35\n"), std::string::npos);
  std::remove(keys.c_str());
}

// A bad byte in a keys file ends the reading where it stands, with one line
// that says where; nothing after it is read.
TEST(ReplayKeysFile, RefusesABadKeysFileAtItsFirstBadByte) {
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {std::string("d<Esc>\0<Bogus>", 14), "byte 7: character code 0 is not printable ASCII"},
      {std::string("# draw\nd<Bogus>\0", 16), "byte 9: unknown key <Bogus>"},
      {"d<Esc\n>", "byte 2: '<' has no closing '>' before character code 10"},
      {std::string("#\0\n<Bogus>", 10), "byte 2: character code 0 cannot be in a keys file"},
      {"d<after 3>", "byte 2: <after N> is not followed by a key"},
      {"d<Esc", "byte 2: '<' has no closing '>'"},
  };
  const std::string keys = temp_path("bad_keys");
  for (const Case& c : cases) {
    std::ofstream(keys, std::ios::binary) << c.text;
    const Streams result = run_apart("designer --keys-file " + keys);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_EQ(result.err, "replay: " + keys + ": " + c.message + "\n");
  }
  std::remove(keys.c_str());
}

// A designer's session whose last line was cut short (its disk was full)
// gives the keys of its whole lines, and says which line it left out; any
// other script keeps its last line without a line end.
TEST(ReplayKeysFile, ASessionCutShortGivesItsWholeLines) {
  const std::string header = std::string(designer_sessions.header) + "\n";
  const std::string keys = temp_path("cut_session");
  struct Case {
    std::string text;
    std::string expected_keys;  // the same run from a whole script
    const char* said;
  };
  const Case cases[] = {
      {header + "d\n<Esc>\n<R", "d<Esc>", ": line 4 is cut short (it has no line end): left out\n"},
      {header + "d\n<after 2", "d", ": line 3 is cut short (it has no line end): left out\n"},
      {header + "d\n<Esc>\n", "d<Esc>", ""},
      {"# mine\nd\n<Esc>", "d<Esc>", ""},
  };
  for (const Case& c : cases) {
    std::ofstream(keys, std::ios::binary) << c.text;
    const Streams from_file = run_apart("designer --keys-file " + keys + " --trace -");
    const Streams whole = run_apart("designer --keys '" + c.expected_keys + "' --trace -");
    EXPECT_EQ(from_file.status, whole.status) << c.text;
    EXPECT_EQ(from_file.out, whole.out) << c.text;
    EXPECT_EQ(from_file.err, (*c.said != '\0' ? "replay: " + keys + c.said : "") + whole.err)
        << c.text;
  }
  std::remove(keys.c_str());
}

// An endless file of NUL bytes, with too little memory to hold it.
TEST(ReplayKeysFile, RefusesDevZeroAtItsFirstByte) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run within a limited address space";
#endif
  const Streams result =
      run_limited({"designer", "--keys-file", "/dev/zero"}, RLIMIT_AS, rlim_t{512} << 20);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "replay: /dev/zero: byte 1: character code 0 is not printable ASCII\n");
}

// A keys file larger than any script: a regular one is refused unread
// (its NUL bytes would be refused at byte 1), a stream once it has given
// that much.
TEST(ReplayKeysFile, RefusesAKeysFileLargerThan64MiB) {
  const std::string keys = temp_path("huge_keys");
  std::ofstream{keys};
  std::filesystem::resize_file(keys, (std::uintmax_t{64} << 20) + 1);
  const Streams file = run_apart("designer --keys-file " + keys);
  EXPECT_EQ(file.status, 2);
  EXPECT_TRUE(file.err.starts_with("replay: cannot read keys file " + keys +
                                   ": larger than 64 MiB\nusage: replay "))
      << file.err;
  std::remove(keys.c_str());

  // Comment lines without end: nothing to keep, only the size to stop it.
  const Result stream = run_shell("yes '# a comment' | " + std::string(REPLAY_PATH) +
                                  " designer --keys-file /dev/stdin 2>&1");
  EXPECT_EQ(stream.status, 2);
  EXPECT_TRUE(
      stream.output.starts_with("replay: cannot read keys file /dev/stdin: larger than 64 MiB\n"))
      << stream.output;
}

}  // namespace
