// The list of kept sessions and the one --resume takes, by their cases.
#include "designer/session_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

ListedSession listed(const char* name, size_t steps, std::time_t changed = 0) {
  ListedSession s;
  s.name = name;
  s.changed = changed;
  s.summary = {steps + 2, steps, 3, 4};
  return s;
}

// Newest first, as the folder gives them: the second holds no step.
const std::vector<ListedSession> folder = {
    listed("session-c.keys", 4),
    listed("session-b.keys", 0),
    listed("session-a.keys", 1),
};

TEST(SessionList, PrintsKeptSessionsNumbered) {
  setenv("TZ", "UTC", 1);
  tzset();
  std::vector<ListedSession> sessions = kept_sessions_only(folder);
  sessions[0].changed = 1797798900;  // 2026-12-20 20:35 UTC
  sessions[0].summary = {412, 40, 5, 17};
  sessions[1].in_use = true;
  EXPECT_EQ(session_list_text(sessions),
            "  #  last change        keys  parts  vertices  file\n"
            "  1  2026-12-20 20:35    412      5        17  session-c.keys\n"
            "  2  1970-01-01 00:00      3      3         4  session-a.keys  (in use)\n");
}

TEST(SessionList, ResumeTakesTheNewestWithAStepANumberOrAName) {
  struct Case {
    const char* choice;
    const char* name;  // "" when refused
    const char* problem;
  };
  const Case cases[] = {
      {"", "session-c.keys", ""},
      {"1", "session-c.keys", ""},
      {"2", "session-a.keys", ""},  // the numbers skip the session without a step
      {"3", "", "there is no session 3 (--list-sessions lists 2)"},
      {"0", "", "there is no session 0 (--list-sessions lists 2)"},
      {"99999999999", "", "there is no session 99999999999 (--resume takes"},
      {"session-b.keys", "session-b.keys", ""},  // by name, any session of the folder
      {"session-x.keys", "", "there is no session session-x.keys (--resume takes"},
  };
  for (const Case& c : cases) {
    std::string problem;
    const std::optional<std::string> name = session_to_resume(folder, c.choice, &problem);
    EXPECT_EQ(name.value_or(""), c.name) << c.choice;
    EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.choice;
  }
}

// A session started from a design file holds the user's design without a
// step: it is listed and resumed.
TEST(SessionList, ASessionOfItsOwnDesignIsKept) {
  std::vector<ListedSession> sessions = {listed("session-f.keys", 0), listed("session-a.keys", 1)};
  sessions[0].own_design = true;
  EXPECT_EQ(kept_sessions_only(sessions).size(), 2u);
  std::string problem;
  EXPECT_EQ(session_to_resume(sessions, "", &problem).value_or(""), "session-f.keys");
  EXPECT_EQ(session_to_resume(sessions, "2", &problem).value_or(""), "session-a.keys");
}

TEST(SessionList, NothingToResumeSaysWhy) {
  std::string problem;
  EXPECT_FALSE(session_to_resume({}, "", &problem));
  EXPECT_EQ(problem, "no session is kept");
  EXPECT_FALSE(session_to_resume({listed("session-b.keys", 0)}, "", &problem));
  EXPECT_EQ(problem, "no kept session changed the design");
}

}  // namespace
