// The replay tool as users and scripts call it: its options, errors,
// status, trace file and picture.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  int status = -1;
  std::string output;  // standard output and standard error together
};

Result run(const std::string& arguments) {
  const std::string command = std::string(REPLAY_PATH) + " " + arguments + " 2>&1";
  Result result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

std::string temp_path(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/replay_test_" + std::to_string(getpid()) +
         "_" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Picture {
  png_uint_32 width = 0, height = 0;
  std::vector<png_byte> rgb;
  std::array<int, 3> at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool read_png(const std::string& path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

TEST(Replay, RefusesBadUsageWithAMessage) {
  const char* cases[] = {"", "nosuch", "triangle --keys", "triangle --keys '<Bogus>'",
                         "triangle --frobnicate x", "triangle --keys-file /nonexistent/keys",
                         "triangle --keys a --keys-file x", "triangle --trace /nonexistent/dir/t"};
  for (const char* arguments : cases) {
    const Result result = run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_NE(result.output.find("usage: replay"), std::string::npos) << arguments;
  }
}

TEST(Replay, WritesTraceAndPictureWhenTheScriptRunsOut) {
  const std::string trace = temp_path("a.trace");
  const std::string png = temp_path("a.png");
  const Result result = run("triangle --keys a --trace " + trace + " --png " + png);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, "");  // triangle writes nothing to standard output
  const std::string text = read_file(trace);
  EXPECT_EQ(text.rfind("set_video_mode 18 1\nclear_screen 0\nmove_to 320 440\n", 0), 0u);
  EXPECT_NE(text.find("get_key 97\nclear_screen 0\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 34), "out_text \"Press any key to exit.\"\n");

  Picture picture;
  ASSERT_TRUE(read_png(png, picture));
  EXPECT_EQ(picture.width, 640u);
  EXPECT_EQ(picture.height, 480u);
  EXPECT_EQ(picture.at(0, 0), (std::array<int, 3>{0, 0, 0}));
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

TEST(Replay, ReadsKeysFromAFileIgnoringLineEnds) {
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

TEST(Replay, PictureShowsTheDrawing) {
  const std::string png = temp_path("c.png");
  ASSERT_EQ(run("triangle --png " + png).status, 0);
  Picture picture;
  ASSERT_TRUE(read_png(png, picture));
  const std::array<int, 3> white{255, 255, 255};
  const std::array<int, 3> black{0, 0, 0};
  EXPECT_EQ(picture.at(120, 40), white);  // corners of the largest triangle
  EXPECT_EQ(picture.at(520, 40), white);
  EXPECT_EQ(picture.at(320, 440), white);
  EXPECT_EQ(picture.at(220, 240), white);  // part 2's largest copy
  EXPECT_EQ(picture.at(10, 10), black);
  EXPECT_EQ(picture.at(600, 300), black);
  std::remove(png.c_str());
}
