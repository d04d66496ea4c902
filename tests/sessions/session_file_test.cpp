// Session files: what a resume types, what it keeps of the file, and the
// line that a damaged or foreign file is refused on.
#include "sessions/session_file.h"

#include <gtest/gtest.h>

#include <string>

#include "designer/session_kind.h"

namespace {

const std::string header = std::string(designer_sessions.header) + "\n";

std::string keys_of(const SessionText& session) {
  std::string text;
  for (const ScriptKey& key : session.keys) text += script_text(key);
  return text;
}

}  // namespace

TEST(SessionFile, ReadsTheKeysAndLetsTheQuittingKeyGo) {
  struct Case {
    std::string text;
    const char* keys;
    size_t kept_length;
    bool ended_with_quit;
  };
  const std::string body = header + "*\n<after 12><Esc>\n";
  const Case cases[] = {
      {"", "", 0, false},  // a session not yet begun
      {header, "", header.size(), false},
      {body, "*<after 12><Esc>", body.size(), false},
      {body + "d\n# a note\n", "*<after 12><Esc>d", body.size() + 11, false},
      {body + "<Esc>\n# quit\n", "*<after 12><Esc>", body.size(), true},
      {body + "<Enter>\r\n# quit\r\n", "*<after 12><Esc>", body.size(), true},
      {body + "<after 3><Esc>\n# quit\n", "*<after 12><Esc>", body.size(), true},
      {body + "<Esc>\n\n# a note\n# quit\n", "*<after 12><Esc>", body.size(), true},
      {body + "<after 3>\n<Esc>\n# quit\n", "*<after 12><Esc>", body.size() + 10, true},
      {header + "# quit\n", "", header.size() + 7, false},                  // no key to let go
      {body + "# quit\nd\n", "*<after 12><Esc>d", body.size() + 9, false},  // not at the end
  };
  for (const Case& c : cases) {
    SessionText session;
    std::string error;
    ASSERT_TRUE(read_session_text(c.text, designer_sessions, session, error)) << c.text << error;
    EXPECT_EQ(keys_of(session), c.keys) << c.text;
    EXPECT_EQ(session.kept_length, c.kept_length) << c.text;
    EXPECT_EQ(session.ended_with_quit, c.ended_with_quit) << c.text;
  }
}

// A line that a full disk cut short is the last one, without a line end:
// it is left out, and the whole lines before it are read as if it had never
// been written.
TEST(SessionFile, LeavesOutALastLineCutShort) {
  struct Case {
    std::string text;
    const char* keys;
    size_t kept_length;
    size_t cut_line;
  };
  const std::string body = header + "*\n<after 12><Esc>\n";
  const Case cases[] = {
      {header + "d\n<Esc", "d", header.size() + 2, 3},
      {body + "<R", "*<after 12><Esc>", body.size(), 4},
      {body + "<after 3", "*<after 12><Esc>", body.size(), 4},
      {body + "<Esc>\n# qu", "*<after 12><Esc><Esc>", body.size() + 6, 5},
      {body + "<Esc>\n# quit\nd", "*<after 12><Esc>", body.size(), 6},
      {header.substr(0, 20), "", 0, 1},  // the first line, cut: nothing begun
      {header.substr(0, header.size() - 1), "", 0, 1},
      {body, "*<after 12><Esc>", body.size(), 0},
  };
  for (const Case& c : cases) {
    SessionText session;
    std::string error;
    ASSERT_TRUE(read_session_text(c.text, designer_sessions, session, error)) << c.text << error;
    EXPECT_EQ(keys_of(session), c.keys) << c.text;
    EXPECT_EQ(session.kept_length, c.kept_length) << c.text;
    EXPECT_EQ(session.cut_line, c.cut_line) << c.text;
  }
  SessionText session;
  std::string error;
  EXPECT_FALSE(
      read_session_text("d<Esc>", designer_sessions, session, error));  // no session, cut or not
  EXPECT_EQ(error.substr(0, 39), "line 1: not a session of arboria-design");
}

TEST(SessionFile, RefusesWhatIsNotASessionOnItsLine) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"d\n", "line 1: not a session of arboria-designer (it does not start with \""},
      {header.substr(0, 20) + "\n", "line 1: not a session of arboria-designer"},
      {header + "d\n<Bogus>\n", "line 3: unknown key <Bogus>"},
      {header + "d\r\n\r\n<Up>\r\n<Bogus>\r\n", "line 5: unknown key <Bogus>"},
      {header + "d\n<after 5>\n", "line 3: <after N> is not followed by a key"},
      {header + "d\nx\x01y\n", "line 3: binary data (byte 0x01), not a session"},
      {header + std::string("\0\0\n", 3), "line 2: binary data (byte 0x00), not a session"},
      {header + "# caf\xc3\xa9\n", "line 2: binary data (byte 0xC3), not a session"},
      {header + "d<Esc>\n# quit\n", "line 2: the key that quit shares its line with other keys"},
  };
  for (const Case& c : cases) {
    SessionText session;
    std::string error;
    EXPECT_FALSE(read_session_text(c.text, designer_sessions, session, error)) << c.text;
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
    EXPECT_TRUE(session.keys.empty());
  }
}

// A session that starts from a design holds it after its first line, one
// '# ifs: ' comment line for each line of its IFS text; its keys are read as
// ever, and a session without such lines starts from the built-in design.
TEST(SessionFile, HoldsTheDesignItStartsFrom) {
  const std::string design = "koch {\n0.3333333 0 0 0.3333333 0 0 0.5\n0.5 0 0 0.5 0.5 0 0.5\n}\n";
  const std::string lines = session_design_lines(design);
  EXPECT_EQ(lines,
            "# ifs: koch {\n# ifs: 0.3333333 0 0 0.3333333 0 0 0.5\n# ifs: 0.5 0 0 0.5 0.5 0 0.5\n"
            "# ifs: }\n");
  SessionText session;
  std::string error;
  ASSERT_TRUE(read_session_text(header + lines + "*\n<Tab>\n<Esc>\n# quit\n", designer_sessions,
                                session, error))
      << error;
  EXPECT_EQ(session.design_text, design);
  EXPECT_EQ(keys_of(session), "*<Tab>");
  EXPECT_TRUE(session.ended_with_quit);
  ASSERT_TRUE(read_session_text(header + "# a comment\n*\n", designer_sessions, session, error));
  EXPECT_EQ(session.design_text, "");
  // Line ends as Windows writes them change nothing.
  std::string crlf;
  take_session_design_lines("# ifs: a {\r\n# ifs: }\r\n#ifs: x\n", crlf);
  EXPECT_EQ(crlf, "a {\n}\n");
}
