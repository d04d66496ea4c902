// Saving the screen: every save a new file, and a failed one leaves none.
#include "backends/sdl/window_snapshot.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "screen/headless.h"
#include "screen/png_writer.h"
#include "screen/screen.h"

namespace {

// Runs save_screen_into on a temporary folder made for each test, and judges it by the message
// returned, the bytes on disk and the names left behind. The fixture draws one line on a headless
// screen and fixes the time, so file names can be written out in advance and made to collide.
// screen_png gives the bytes a save must match; it briefly puts a file of its own in the same
// folder, so it runs before the saves.
std::string contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, which is why tests check the reference
  // picture for emptiness before comparing with it.
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string make_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/snapshot_test.XXXXXX";
  // mkdtemp writes the chosen name over the X's in pattern itself; "" tells SetUp that no folder
  // was made.
  return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = make_folder();
    ASSERT_FALSE(folder.empty());
    start_headless({});
    set_video_mode(video_mode_vga);
    set_color(4);
    move_to(0, 0);
    line_to(639, 479);
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December and the names carry
    // 20261220-143005.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 20;
    time.tm_hour = 14;
    time.tm_min = 30;
    time.tm_sec = 5;
  }
  void TearDown() override {
    // With an error code passed in, a failed removal does not throw out of the teardown.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // The folder's file names, sorted, one per line.
  std::string names() const {
    std::vector<std::string> result;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      result.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting makes the text comparable.
    std::sort(result.begin(), result.end());
    std::string text;
    for (const std::string& name : result) text += name + "\n";
    return text;
  }
  // The screen as replay --png would write it.
  std::string screen_png() const {
    const std::string path = folder + "/expected";
    write_screen_png(path.c_str());
    std::string text = contents(path);
    std::filesystem::remove(path);
    return text;
  }

  std::string folder;
  std::tm time{};
};

// The plain name and -3 are taken beforehand, so three saves must fill the gap at -2, then go on
// to -4 and -5.
TEST_F(SnapshotTest, EachSaveTakesTheNextFreeName) {
  std::ofstream(folder + "/probe-20261220-143005.png") << "mine";
  std::ofstream(folder + "/probe-20261220-143005-3.png") << "mine too";
  const std::string picture = screen_png();
  ASSERT_FALSE(picture.empty());
  for (const char* name : {"probe-20261220-143005-2.png", "probe-20261220-143005-4.png",
                           "probe-20261220-143005-5.png"}) {
    const SnapshotResult result = save_screen_into(folder, "probe", time);
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.message, "Saved the screen to " + folder + "/" + name);
    EXPECT_EQ(contents(folder + "/" + name), picture) << name;
  }
  EXPECT_EQ(contents(folder + "/probe-20261220-143005.png"), "mine");
  EXPECT_EQ(contents(folder + "/probe-20261220-143005-3.png"), "mine too");
  // '-' sorts before '.', so the numbered names come ahead of the plain one.
  EXPECT_EQ(names(),
            "probe-20261220-143005-2.png\nprobe-20261220-143005-3.png\n"
            "probe-20261220-143005-4.png\nprobe-20261220-143005-5.png\n"
            "probe-20261220-143005.png\n");
}

TEST_F(SnapshotTest, FolderThatIsNotThereIsNamedWithTheReason) {
  const SnapshotResult result = save_screen_into(folder + "/gone", "probe", time);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, "Could not save the screen to " + folder +
                                "/gone/probe-20261220-143005.png: No such file or directory");
  // A folder "gone" made by the save would be listed here too.
  EXPECT_EQ(names(), "");
}

// A write that fails half-way (here: past the file size limit) removes what
// it had written.
TEST_F(SnapshotTest, FailedWriteLeavesNoFile) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  // Only the soft limit drops, to 100 bytes; keeping the hard one lets the process raise it again
  // afterwards.
  const rlimit small{100, limit.rlim_max};
  // SIGXFSZ would by default end the test process; ignored, it lets the write fail with an error
  // instead.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const SnapshotResult result = save_screen_into(folder, "probe", time);
  // The limit holds for the whole process, so it is lifted before any check can leave the test.
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, previous);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.message, "Could not save the screen to " + folder +
                                "/probe-20261220-143005.png: File too large");
  EXPECT_EQ(names(), "");
}

// Savers in one folder in the same second, all at once: each picture gets
// a name of its own and none replaces another.
TEST_F(SnapshotTest, SaversRacingForOneNameKeepEveryPicture) {
  constexpr int savers = 8;
  constexpr int saves_each = 4;
  const std::string picture = screen_png();
  ASSERT_FALSE(picture.empty());
  // Sized before the threads start, and each thread appends only to its own inner vector, so no
  // lock is needed.
  std::vector<std::vector<SnapshotResult>> results(savers);
  std::latch start(savers);
  std::vector<std::thread> threads;
  for (int i = 0; i < savers; ++i) {
    threads.emplace_back([&, i] {
      // No thread saves until all eight are here, which makes them contend for the same names.
      start.arrive_and_wait();
      for (int n = 0; n < saves_each; ++n) {
        results[i].push_back(save_screen_into(folder, "probe", time));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> saved;
  for (const std::vector<SnapshotResult>& mine : results) {
    for (const SnapshotResult& result : mine) {
      ASSERT_TRUE(result.saved) << result.message;
      const std::string path = result.message.substr(std::string("Saved the screen to ").size());
      EXPECT_TRUE(saved.insert(path).second) << "two saves named " << path;
      EXPECT_EQ(contents(path), picture) << path;
    }
  }
  // The names taken are the first free ones, with nothing else in the folder.
  std::set<std::string> expected;
  // 8 savers with 4 saves each need 32 names: the plain one for n = 1, then -2 to -32 without a
  // gap.
  for (int n = 1; n <= savers * saves_each; ++n) {
    expected.insert(folder + "/probe-20261220-143005" + (n == 1 ? "" : "-" + std::to_string(n)) +
                    ".png");
  }
  EXPECT_EQ(saved, expected);
  std::set<std::string> in_folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    in_folder.insert(entry.path().string());
  }
  EXPECT_EQ(in_folder, expected);
}

}  // namespace
