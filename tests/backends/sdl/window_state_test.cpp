// The window state file: read strictly, written back the same, saved by
// renaming, and a place kept only where a display still shows it.
#include "backends/sdl/window_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "common/user_folders.h"
#include "tests/support/captured_output.h"

namespace {

const char good_file[] =
    "[designer]\n"
    "x=120\n"
    "y=-40\n"
    "width=1280\n"
    "height=960\n"
    "fullscreen=1\n"
    "\n"
    "[triangle]\n"
    "x=0\n"
    "y=0\n"
    "width=640\n"
    "height=480\n"
    "fullscreen=0\n";

TEST(WindowState, FileReadsAndWritesTheSame) {
  std::string problem;
  const std::optional<WindowStates> states = parse_window_states(good_file, &problem);
  ASSERT_TRUE(states) << problem;
  const WindowStates expected = {{"designer", {120, -40, 1280, 960, true}},
                                 {"triangle", {0, 0, 640, 480, false}}};
  EXPECT_EQ(*states, expected);
  EXPECT_EQ(format_window_states(*states), good_file);
}

TEST(WindowState, CommentsBlanksAndSpacesAreFine) {
  std::string problem;
  const std::optional<WindowStates> states = parse_window_states(
      "# kept by the window\r\n; another\r\n  [designer]  \r\n x = 1\r\ny=2\r\nwidth=700\r\n"
      "height = 500\r\nfullscreen=0",
      &problem);
  ASSERT_TRUE(states) << problem;
  EXPECT_EQ(*states, (WindowStates{{"designer", {1, 2, 700, 500, false}}}));
  EXPECT_EQ(parse_window_states("", &problem), WindowStates{});
}

TEST(WindowState, DamagedFilesAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    const char* problem;
  };
  const std::string rest = "width=640\nheight=480\nfullscreen=0\n";
  const Case cases[] = {
      {"x=1\n", "line 1: a setting before any section"},
      {"[designer\n", "line 1: not a section name"},
      {"[]\n", "line 1: not a section name"},
      {"[a b]\n", "line 1: not a section name"},
      {"[designer]\nx=1\ny=2\n" + rest + "[designer]\n", "line 7: section [designer] given twice"},
      {"[designer]\nx=1\ny=2\nwidth=640\n[triangle]\n",
       "line 5: section [designer] lacks a setting"},
      {"[designer]\nx=1\ny=2\n", "at the end: section [designer] lacks a setting"},
      {"[designer]\nx=1\nx=2\n", "line 3: 'x' given twice"},
      {"[designer]\nx=1\ny=2\nscale=3\n", "line 4: unknown setting 'scale'"},
      {"[designer]\nx=1\nsomething\n", "line 3: neither a section nor a setting"},
      {"[designer]\nx=one\n", "line 2: 'x' must be a whole number from -100000 to 100000"},
      {"[designer]\nx=\n", "line 2: 'x' must be a whole number from -100000 to 100000"},
      {"[designer]\nx=12abc\n", "line 2: 'x' must be a whole number from -100000 to 100000"},
      {"[designer]\nx=99999999999\n", "line 2: 'x' must be a whole number from -100000 to 100000"},
      {"[designer]\nwidth=639\n", "line 2: 'width' must be a whole number from 640 to 100000"},
      {"[designer]\nheight=479\n", "line 2: 'height' must be a whole number from 480 to 100000"},
      {"[designer]\nfullscreen=2\n", "line 2: 'fullscreen' must be a whole number from 0 to 1"},
      {std::string("[designer]\n\0\n", 13), "line 2: neither a section nor a setting"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(parse_window_states(c.text, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(WindowState, PlaceCountsWhereADisplayShowsTheTitleBar) {
  const DisplayBounds laptop_and_monitor[] = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
  struct Case {
    WindowState state;
    bool on_display;
  };
  const Case cases[] = {
      {{100, 100, 640, 480}, true},
      {{2000, 500, 640, 480}, true},   // on the second display
      {{1000, 900, 640, 480}, true},   // below the laptop, on the monitor
      {{-576, 0, 640, 480}, true},     // 64 pixels left on the laptop
      {{-577, 0, 640, 480}, false},    // 63
      {{3222, 0, 640, 480}, true},     // 64 on the monitor's right
      {{3223, 0, 640, 480}, false},    // 63
      {{100, -1, 640, 480}, false},    // the title bar above every display
      {{100, 736, 640, 480}, true},    // 32 pixels of it on the laptop
      {{100, 737, 640, 480}, false},   // 31, and the monitor is elsewhere
      {{2000, 1048, 640, 480}, true},  // 32 on the monitor, which is taller
      {{2000, 1049, 640, 480}, false},
      {{5000, 5000, 640, 480}, false},  // a display since taken away
      {{-3000, 200, 1280, 960}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_on_displays(c.state, laptop_and_monitor), c.on_display)
        << c.state.x << ", " << c.state.y;
  }
  EXPECT_FALSE(window_on_displays({0, 0, 640, 480}, {}));
}

// A kept place on no display, or a size larger than the display, gives way
// to a centred window that fits: the one a full screen without a window
// manager once left behind among them.
TEST(WindowState, OpensWhereKeptIfItFitsElseCentred) {
  const DisplayBounds laptop_and_monitor[] = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
  struct Case {
    WindowState kept;
    WindowState opens;
  };
  const Case cases[] = {
      {{100, 90, 640, 480}, {100, 90, 640, 480}},
      {{1000, 100, 640, 480}, {1000, 100, 640, 480}},  // partly off, its title bar on
      {{2000, 50, 1280, 960}, {2000, 50, 1280, 960}},  // fits the monitor
      {{5000, 5000, 800, 600}, {283, 84, 800, 600}},   // a display since taken away
      {{-3000, 200, 640, 480, true}, {363, 144, 640, 480, true}},
      {{0, 0, 1366, 768}, {0, 0, 1366, 768}},     // the laptop's whole size fits
      {{0, 0, 1367, 768}, {363, 144, 640, 480}},  // larger: the new window's size
      {{100, 100, 1280, 1000}, {363, 144, 640, 480}},
      {{1500, 10, 1920, 1081}, {2006, 300, 640, 480}},  // centred on the monitor it is on
      {{5000, 5000, 4000, 3000}, {363, 144, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(opening_place(c.kept, laptop_and_monitor, 640, 480), c.opens)
        << c.kept.width << "x" << c.kept.height << " at " << c.kept.x << ", " << c.kept.y;
  }
  // A new window larger than the display is made to fit it.
  const DisplayBounds tiny[] = {{0, 0, 600, 400}};
  EXPECT_EQ(opening_place({0, 0, 800, 600}, tiny, 640, 480), (WindowState{0, 0, 600, 400}));
  // With no display known there is nothing to judge by.
  EXPECT_EQ(opening_place({5000, 5000, 800, 600}, {}, 640, 480),
            (WindowState{5000, 5000, 800, 600}));
}

TEST(WindowState, PathFollowsTheConfigurationFolder) {
  struct Case {
    const char* config;  // nullptr: unset
    const char* home;
    const char* path;
  };
  const Case cases[] = {
      {"/cfg", "/home/me", "/cfg/arboria/window.ini"},
      {nullptr, "/home/me", "/home/me/.config/arboria/window.ini"},
      {"relative", "/home/me", "/home/me/.config/arboria/window.ini"},  // to be ignored
      {"", "/home/me", "/home/me/.config/arboria/window.ini"},
      {nullptr, nullptr, ""},
  };
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string saved_config = old_config != nullptr ? old_config : "";
  const std::string saved_home = old_home != nullptr ? old_home : "";
  for (const Case& c : cases) {
    c.config != nullptr ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    c.home != nullptr ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(window_state_path(), c.path);
  }
  old_config != nullptr ? setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1)
                        : unsetenv("XDG_CONFIG_HOME");
  old_home != nullptr ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
}

class WindowStateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    folder = std::string(base != nullptr ? base : "/tmp") + "/window_state_test.XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

// The folders are made where missing, the configuration folder private;
// the file replaces the old one whole, and no temporary file stays.
TEST_F(WindowStateFile, SaveMakesTheFoldersAndReplacesTheFile) {
  const std::string path = folder + "/config/arboria/window.ini";
  const WindowStates states = {{"triangle", {10, 20, 700, 500, false}}};
  ASSERT_EQ(save_window_states(path, states), "");
  struct stat config {
  }, arboria{}, file{};
  ASSERT_EQ(stat((folder + "/config").c_str(), &config), 0);
  ASSERT_EQ(stat((folder + "/config/arboria").c_str(), &arboria), 0);
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(config.st_mode & 0777, 0700u & ~mask);
  EXPECT_EQ(arboria.st_mode & 0777, 0755u & ~mask);
  EXPECT_EQ(file.st_mode & 0777, 0666u & ~mask);
  std::string problem;
  EXPECT_EQ(read_window_states(path, &problem), states) << problem;

  const WindowStates more = {{"designer", {1, 2, 640, 480, true}},
                             {"triangle", {10, 20, 700, 500, false}}};
  ASSERT_EQ(save_window_states(path, more), "");
  EXPECT_EQ(read_window_states(path, &problem), more) << problem;
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(folder + "/config/arboria")) {
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

// A FIFO (or a folder) where the window reads a file of its own is ignored
// with a note, never waited for: the window opens, and saving the screen
// goes on. Each read runs in a child that an alarm ends should it block.
TEST_F(WindowStateFile, NotRegularFileIgnoredWithoutWaiting) {
  const std::string config = folder + "/config";
  std::filesystem::create_directories(config + "/arboria");
  ASSERT_EQ(mkfifo((config + "/arboria/window.ini").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((config + "/user-dirs.dirs").c_str(), 0600), 0);
  const struct {
    const char* name;
    std::function<bool()> reads_past_it;
  } cases[] = {
      {"window.ini",
       [&] {
         std::string problem;
         return !read_window_states(config + "/arboria/window.ini", &problem) &&
                problem == "not a regular file";
       }},
      {"user-dirs.dirs",
       [&] {
         setenv("XDG_CONFIG_HOME", config.c_str(), 1);
         std::string folder_found;
         const std::string said = output_of(2, [&] { folder_found = pictures_folder(); });
         return folder_found == std::filesystem::current_path().string() &&
                said == std::string(program_invocation_short_name) + ": ignored " + config +
                            "/user-dirs.dirs (not a regular file)\n";
       }},
  };
  for (const auto& c : cases) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(10);
      _exit(c.reads_past_it() ? 0 : 1);
    }
    int wait_status = 0;
    ASSERT_EQ(waitpid(child, &wait_status, 0), child);
    EXPECT_TRUE(WIFEXITED(wait_status)) << c.name << " blocked";
    EXPECT_EQ(WEXITSTATUS(wait_status), 0) << c.name;
  }
}

TEST_F(WindowStateFile, NoFileIsNoStateAndAFailedSaveSaysWhy) {
  std::string problem;
  EXPECT_EQ(read_window_states(folder + "/none/window.ini", &problem), WindowStates{});
  std::ofstream(folder + "/plain") << "a file where a folder should be";
  EXPECT_EQ(save_window_states(folder + "/plain/arboria/window.ini", {}), "Not a directory");
}

}  // namespace
