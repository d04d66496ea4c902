// The window on a real X server: keys typed into it, the beep, idling,
// closing it, and what happens without a display.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "probe_fixture.h"

namespace {

using namespace std::chrono_literals;

// The pictures in a folder.
std::vector<std::filesystem::path> pictures_in(const std::string& folder) {
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  }
  return pictures;
}

struct TypedKey {
  const char* keys;  // xdotool key names, space-separated
  std::vector<int> codes;
};

const TypedKey typed_keys[] = {
    {"a", {97}},
    {"shift+a", {65}},
    {"Caps_Lock a shift+a Caps_Lock", {65, 97}},
    {"z 1 shift+1 asterisk", {122, 49, 33, 42}},
    {"slash plus minus semicolon apostrophe", {47, 43, 45, 59, 39}},
    {"bracketleft bracketright grave asciitilde space", {91, 93, 96, 126, 32}},
    {"KP_Multiply KP_Divide KP_Add KP_Subtract", {42, 47, 43, 45}},
    {"Return KP_Enter Escape Tab BackSpace", {13, 13, 27, 9, 8}},
    {"ctrl+a ctrl+z", {1, 26}},
    {"Up Down Left Right", {0, 72, 0, 80, 0, 75, 0, 77}},
    {"Insert Delete Home End Prior Next", {0, 82, 0, 83, 0, 71, 0, 79, 0, 73, 0, 81}},
    {"F1 F2 F3 F4 F5", {0, 59, 0, 60, 0, 61, 0, 62, 0, 63}},
    {"F6 F7 F8 F9 F10 F11 F12", {0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
};

// On a US layout the characters typed and the keys' US positions agree.
TEST_F(ProbeTest, EveryKeyReachesGetKeyAsItsCode) {
  std::vector<std::string> keys;
  std::vector<int> expected;
  for (const TypedKey& k : typed_keys) {
    std::istringstream names(k.keys);
    for (std::string name; names >> name;) keys.push_back(name);
    expected.insert(expected.end(), k.codes.begin(), k.codes.end());
  }
  for (const char* option : {"", "--keys-by-position"}) {
    start_probe("keys", {},
                option[0] != '\0' ? std::vector<std::string>{option} : std::vector<std::string>{});
    EXPECT_EQ(codes_for(keys, expected.size()), expected) << option;
  }
}

// Alt+Enter, PrintScreen and Ctrl+F5 are the window's own: the program gets
// only the keys around them, and each save leaves a picture. Without a
// pictures folder in user-dirs.dirs, that is in the current folder.
TEST_F(ProbeTest, PlatformKeysStayWithTheWindow) {
  start_probe("keys");
  EXPECT_EQ(codes_for({"a", "alt+Return", "alt+Return", "Print", "ctrl+F5", "b"}, 2),
            (std::vector<int>{97, 98}));
  const std::vector<std::filesystem::path> pictures = pictures_in(folder);
  ASSERT_EQ(pictures.size(), 2u) << stderr_text();
  for (const auto& picture : pictures) {
    std::ifstream file(picture, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << picture;
    EXPECT_TRUE(picture.filename().string().starts_with("window_probe-")) << picture;
    EXPECT_NE(stderr_text().find(picture.string()), std::string::npos) << stderr_text();
  }
}

// With a pictures folder in user-dirs.dirs the save goes there, and for a
// few seconds the title says where, as standard error does.
TEST_F(ProbeTest, SaveGoesToPicturesTitleSaysWhere) {
  std::filesystem::create_directories(folder + "/home/Bilder");
  std::ofstream(folder + "/config/user-dirs.dirs")
      << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  start_probe("keys");
  EXPECT_EQ(codes_for({"Print", "a"}, 1), std::vector<int>{97});
  const std::vector<std::filesystem::path> pictures = pictures_in(folder + "/home/Bilder");
  ASSERT_EQ(pictures.size(), 1u) << stderr_text();
  EXPECT_TRUE(pictures_in(folder).empty());
  const std::string message = "Saved the screen to " + pictures[0].string();
  EXPECT_EQ(stderr_text(), message + "\n");
  EXPECT_EQ(server.window_title(window), message);
  std::optional<std::string> title;
  for (auto deadline = std::chrono::steady_clock::now() + 15s;
       std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(200ms)) {
    title = server.window_title(window);
    if (title != message) break;
  }
  EXPECT_EQ(title, probe_title);
  EXPECT_EQ(codes_for({"b"}, 2), (std::vector<int>{97, 98}));
}

// A pictures folder that is not there: the current folder serves.
TEST_F(ProbeTest, SaveFallsBackOnTheCurrentFolder) {
  std::ofstream(folder + "/config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  start_probe("keys");
  EXPECT_EQ(codes_for({"ctrl+F5", "a"}, 1), std::vector<int>{97});
  const std::vector<std::filesystem::path> pictures = pictures_in(folder);
  ASSERT_EQ(pictures.size(), 1u) << stderr_text();
  EXPECT_EQ(stderr_text(), "Saved the screen to " + pictures[0].string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder + "/home/Pictures"));
}

// A held key repeats as it did on the machine: the same code again and again.
TEST_F(ProbeTest, HeldKeyRepeats) {
  start_probe("keys");
  ASSERT_TRUE(server.run({"xdotool", "windowfocus", "--sync", window, "keydown", "x", "sleep",
                          "1.5", "keyup", "x", "key", "Escape"}));
  const std::vector<int> codes =
      codes_until([](const std::vector<int>& read) { return !read.empty() && read.back() == 27; });
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 27);
  EXPECT_GE(codes.size(), 4u) << "x was not repeated";
  for (size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], 'x');
}

TEST_F(ProbeTest, WaitingForAKeyTakesNoProcessorTime) {
  start_probe("keys");
  std::this_thread::sleep_for(300ms);
  const double before = probe.cpu_seconds();
  std::this_thread::sleep_for(3s);
  const double used = probe.cpu_seconds() - before;
  EXPECT_LT(used, 0.03) << "seconds of processor time in 3 seconds of waiting";
}

// The beep goes to standard output and, where there is an audio device, to
// it; once the tone is over the program idles as before. Without a device
// nothing fails.
TEST_F(ProbeTest, BeepSoundsWhereThereIsADevice) {
  start_probe("beep", {"SDL_AUDIODRIVER=dummy"});
  EXPECT_NE(probe.read_lines(2, 10s).find("ready\n\a\abeeped\n"), std::string::npos)
      << probe.output();
  std::this_thread::sleep_for(1s);  // the tone lasts half a second
  const double before = probe.cpu_seconds();
  std::this_thread::sleep_for(2s);
  EXPECT_LT(probe.cpu_seconds() - before, 0.02) << "seconds of processor time in 2 seconds";
  EXPECT_EQ(codes_for({"a"}, 1), std::vector<int>{97});
}

// SDL's disk driver stands in for the audio device: it creates its file
// when the device opens for a tone. With --mute none opens, and the BEL
// characters are written all the same.
TEST_F(ProbeTest, MuteSilencesTheToneButNotTheBel) {
  for (const bool mute : {false, true}) {
    const std::string tone_file = folder + (mute ? "/muted.raw" : "/tone.raw");
    start_probe("beep", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + tone_file},
                mute ? std::vector<std::string>{"--mute"} : std::vector<std::string>{});
    EXPECT_NE(probe.read_lines(2, 10s).find("ready\n\a\abeeped\n"), std::string::npos)
        << probe.output();
    EXPECT_EQ(std::filesystem::exists(tone_file), !mute) << (mute ? "muted" : "not muted");
    EXPECT_EQ(codes_for({"a"}, 1), std::vector<int>{97});
  }
}

TEST_F(ProbeTest, BeepWithoutAudioDeviceFailsNothing) {
  start_probe("beep", {"SDL_AUDIODRIVER=no_such_driver"});
  EXPECT_NE(probe.read_lines(2, 10s).find("ready\n\a\abeeped\n"), std::string::npos)
      << probe.output();
  EXPECT_EQ(codes_for({"a"}, 1), std::vector<int>{97});
}

TEST_F(ProbeTest, ClosingTheWindowWhileWaitingEndsTheProgram) {
  start_probe("keys");
  ASSERT_TRUE(server.close_window(window));
  EXPECT_EQ(probe.wait(5s), 0);  // ends at once; the limit is for a loaded machine
}

TEST_F(ProbeTest, ClosingTheWindowWhileDrawingEndsTheProgram) {
  start_probe("work");
  std::this_thread::sleep_for(300ms);
  ASSERT_FALSE(probe.wait(0ms)) << "the drawing probe ended by itself";
  ASSERT_TRUE(server.close_window(window));
  EXPECT_EQ(probe.wait(5s), 0);  // ends at once; the limit is for a loaded machine
}

// No X server at all: the window cannot open, and after the program's own
// words comes one line saying why and what can serve instead.
TEST(NoDisplay, ProgramEndsWithAHint) {
  const std::string folder = make_temp_folder();
  ASSERT_FALSE(folder.empty());
  Child triangle =
      Child::start({TRIANGLE_PATH}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"}, folder,
                   folder + "/stderr.txt");
  const std::optional<int> status = triangle.wait(10s);
  std::ifstream file(folder + "/stderr.txt");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_TRUE(text.starts_with("triangle: no display found")) << text;
  EXPECT_NE(text.find("xvfb-run"), std::string::npos) << text;
  EXPECT_NE(text.find("; replay makes pictures without a display (see man arboria-replay)\n"),
            std::string::npos)
      << text;
}

// A designer that cannot open its window takes no key, and keeps no session.
TEST(NoDisplay, DesignerLeavesNoSessionBehind) {
  const std::string folder = make_temp_folder();
  ASSERT_FALSE(folder.empty());
  Child designer = Child::start(
      {DESIGNER_PATH},
      {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11", "HOME=" + folder, "XDG_STATE_HOME="},
      folder, folder + "/stderr.txt");
  const std::optional<int> status = designer.wait(10s);
  const bool sessions = std::filesystem::exists(folder + "/.local/state/arboria/sessions");
  const bool empty =
      !sessions || std::filesystem::is_empty(folder + "/.local/state/arboria/sessions");
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  EXPECT_TRUE(empty);
}

// On a terminal standard output and error are one: the hint starts a line
// of its own after designer's text, which has no line end, and directly
// after triangle's nothing.
TEST(NoDisplay, HintStartsALineOfItsOwnOnSharedOutput) {
  struct Case {
    const char* path;
    const char* name;
    const char* own_words;
  };
  const Case cases[] = {
      {TRIANGLE_PATH, "triangle", ""},
      {DESIGNER_PATH, "designer", "Can't set video mode.  VGA required.\n"},
  };
  for (const Case& c : cases) {
    const std::string folder = make_temp_folder();
    ASSERT_FALSE(folder.empty());
    Child program = Child::start({c.path}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"},
                                 folder, folder + "/output.txt", ChildOutput::with_errors);
    const std::optional<int> status = program.wait(10s);
    std::ifstream file(folder + "/output.txt");
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::filesystem::remove_all(folder);
    EXPECT_EQ(status, 1) << c.name;
    const std::string hint_start = c.own_words + std::string(c.name) + ": no display found (";
    EXPECT_TRUE(text.starts_with(hint_start)) << text;
    EXPECT_EQ(text.find('\n', hint_start.size()), text.size() - 1) << text;
  }
}

}  // namespace
