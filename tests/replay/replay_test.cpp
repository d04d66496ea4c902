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

#include "common/version.h"

namespace {

struct Result {
  int status = -1;
  std::string output;  // standard output and standard error together
};

Result run_shell(const std::string& command) {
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

Result run(const std::string& arguments) {
  return run_shell(std::string(REPLAY_PATH) + " " + arguments + " 2>&1");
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

bool exists(const std::string& path) { return std::ifstream(path).good(); }

struct Streams {
  int status = -1;
  std::string out;
  std::string err;
};

// Standard output and standard error apart.
Streams run_apart(const std::string& arguments) {
  const std::string err_path = temp_path("stderr");
  const Result result = run_shell(std::string(REPLAY_PATH) + " " + arguments + " 2>" + err_path);
  Streams streams{result.status, result.output, read_file(err_path)};
  std::remove(err_path.c_str());
  return streams;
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

TEST(Replay, AnswersHelpAndVersionAlone) {
  const Streams help = run_apart("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  const std::string usage =
      "usage: replay PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE]\n"
      "programs: designer triangle\n";
  EXPECT_EQ(help.out.rfind(usage, 0), 0u);
  for (const char* option : {"--keys TEXT", "--keys-file FILE", "--trace FILE", "--png FILE"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  EXPECT_TRUE(help.out.ends_with("\n\nManual: man arboria-replay\n")) << help.out;

  const Streams version = run_apart("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("replay ") + arboria_version + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(Replay, RefusesEachBadCommandLineWithItsReason) {
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"", "no program given"},
      {"--keys a", "no program given"},
      {"triangle designer", "unexpected argument 'designer'"},
      {"nosuch --keys a", "unknown program 'nosuch'"},
      {"triangle --bogus=1", "unknown option '--bogus'"},
      {"triangle -k a", "unknown option '-k'"},
      {"triangle --key a", "ambiguous option '--key'"},
      {"triangle --trace", "option '--trace' needs a value"},
      {"triangle --help", "option '--help' must be the only argument"},
      {"--version triangle", "option '--version' must be the only argument"},
      {"--help=x", "option '--help' takes no value"},
      {"triangle --keys a --keys b", "give --keys or --keys-file once"},
      {"triangle --keys-file /nonexistent/keys",
       "cannot read keys file /nonexistent/keys: No such file or directory"},
      {"triangle --keys '<esc'", "key script: '<' at offset 0 has no closing '>'"},
      {"triangle --trace - --png -", "--trace and --png cannot both be '-'"},
      {"triangle --png /nonexistent/dir/x.png",
       "cannot write /nonexistent/dir/x.png: No such file or directory"},
      {"triangle --trace=/", "cannot write /: Is a directory"},
  };
  for (const Case& c : cases) {
    const Streams result = run_apart(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    const std::string expected = std::string("replay: ") + c.message + "\nusage: replay PROGRAM ";
    EXPECT_EQ(result.err.rfind(expected, 0), 0u)
        << c.arguments << "\n" << result.err;
  }
}

TEST(Replay, ARefusedRunLeavesEveryFileAsItWas) {
  const std::string kept = temp_path("kept");
  const std::string fresh = temp_path("fresh");
  // Each refused only after the trace file {T} has been looked at.
  const std::string refusals[] = {
      "triangle --trace {T} --png /nonexistent/x.png",
      "triangle --trace {T} --keys '<Bogus>'",
      "triangle --trace {T} --png {T}",
  };
  for (const std::string& refusal : refusals) {
    for (const std::string& path : {kept, fresh}) {
      std::ofstream(kept) << "keep";
      std::string arguments = refusal;
      for (size_t at; (at = arguments.find("{T}")) != std::string::npos;) {
        arguments.replace(at, 3, path);
      }
      EXPECT_EQ(run(arguments).status, 2) << arguments;
      EXPECT_EQ(read_file(kept), "keep") << arguments;
      EXPECT_FALSE(exists(fresh)) << arguments;
    }
  }
  std::remove(kept.c_str());
}

TEST(Replay, TakesAValueAfterAnEqualsSignOrAsTheNextArgument) {
  const std::string trace = temp_path("d.trace");
  const std::string png = temp_path("d.png");
  ASSERT_EQ(run("triangle --keys a --trace " + trace + " --png " + png).status, 0);
  const std::string expected_trace = read_file(trace);
  const std::string expected_png = read_file(png);
  const std::string forms[] = {
      "triangle --keys=a --trace=" + trace + " --png=" + png,
      "--png " + png + " --trace=" + trace + " triangle --keys a",
      "--keys a --trace " + trace + " --png " + png + " -- triangle",
  };
  for (const std::string& form : forms) {
    std::remove(trace.c_str());
    std::remove(png.c_str());
    EXPECT_EQ(run(form).status, 0) << form;
    EXPECT_EQ(read_file(trace), expected_trace) << form;
    EXPECT_EQ(read_file(png), expected_png) << form;
  }
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

TEST(Replay, DashPutsAnOutputOnStandardOutputAndTheProgramsTextOnStandardError) {
  const std::string trace = temp_path("e.trace");
  const std::string png = temp_path("e.png");
  const std::string keys = "designer --keys 'd<Esc><Esc>'";
  const Streams files = run_apart(keys + " --trace " + trace + " --png " + png);
  EXPECT_EQ(files.status, 0);
  EXPECT_EQ(files.out, "\aSeeyalater!");
  EXPECT_EQ(files.err, "");

  const Streams traced = run_apart(keys + " --trace -");
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, read_file(trace));
  EXPECT_EQ(traced.err, "\aSeeyalater!");

  const Streams pictured = run_apart(keys + " --png - --trace " + trace);
  EXPECT_EQ(pictured.status, 0);
  EXPECT_EQ(pictured.out, read_file(png));
  EXPECT_EQ(pictured.err, "\aSeeyalater!");
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

TEST(Replay, KeysFilesHaveCommentLinesAndKeyNamesInAnyCase) {
  const std::string keys = temp_path("keys_commented");
  std::ofstream(keys) << "# Draw, back to the design, quit\nd<ESC>\n#<Bogus>\n<esc>\n";
  const std::string from_file = run_apart("designer --keys-file " + keys + " --trace -").out;
  EXPECT_EQ(from_file, run_apart("designer --keys 'd<Esc><Esc>' --trace -").out);
  EXPECT_NE(from_file.find("get_key 100\n"), std::string::npos);
  // Given as text, '#' is a key like any other.
  EXPECT_NE(run_apart("triangle --keys '#' --trace -").out.find("get_key 35\n"), std::string::npos);
  std::remove(keys.c_str());
}
