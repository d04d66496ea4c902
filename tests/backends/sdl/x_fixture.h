// A test with a private X server and a scratch folder of its own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "x_session.h"

class XTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!server.start(x_width, x_height, &reason)) GTEST_SKIP() << "No X server: " << reason;
    folder = make_temp_folder();
    ASSERT_FALSE(folder.empty());
    // In the sanitizer build: libdbus, which SDL uses to keep the screen
    // saver off, leaves a buffer behind at exit that is not ours to free.
    std::ofstream(folder + "/lsan.supp") << "leak:libdbus-1.so\n";
    // A home of the test's own, so that no save lands among the user's pictures.
    std::filesystem::create_directories(folder + "/home");
    std::filesystem::create_directories(folder + "/config");
    std::filesystem::create_directories(folder + "/state");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }

  // Starts a program on the server in the folder, with its standard error
  // there, HOME its home folder, XDG_CONFIG_HOME its config folder and
  // XDG_STATE_HOME its state folder.
  Child start(const std::vector<std::string>& argv, const std::vector<std::string>& more_env = {},
              ChildOutput output = ChildOutput::pipe) {
    std::vector<std::string> env = server.environment();
    env.push_back("HOME=" + folder + "/home");
    env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    env.push_back("XDG_STATE_HOME=" + folder + "/state");
    env.insert(env.end(), more_env.begin(), more_env.end());
    env.push_back("LSAN_OPTIONS=suppressions=" + folder + "/lsan.supp");
    // Mesa's software renderer otherwise starts a thread per core in every
    // program under test; with a dozen tests at once, the leak checker's
    // stop-the-world at exit then now and then fails among them.
    env.push_back("LP_NUM_THREADS=0");
    return Child::start(argv, env, folder, stderr_path(), output);
  }
  std::string stderr_path() const { return folder + "/stderr.txt"; }
  std::string stderr_text() const {
    std::ifstream file(stderr_path());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  int x_width = 1024;  // a 640 x 480 window at scale 1
  int x_height = 768;
  XServer server;
  std::string folder;
};
