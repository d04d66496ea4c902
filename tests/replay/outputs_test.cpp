// What replay writes: the trace and the picture, on files or standard
// output, none at all when refused, and failed writes said and cleaned up.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/replay/replay_run.h"
#include "tests/support/golden.h"

namespace {

TEST(ReplayOutputs, WritesTraceAndPictureWhenTheScriptRunsOut) {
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

TEST(ReplayOutputs, PictureShowsTheDrawing) {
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

// The program's own text (the beep's BEL, "Seeyalater!") stays out of the
// terminal unless --output asks for it; the trace records it all the same.
TEST(ReplayOutputs, ProgramTextGoesOnlyWhereOutputSays) {
  const std::string trace = temp_path("e.trace");
  const std::string png = temp_path("e.png");
  const std::string text = temp_path("e.text");
  const std::string keys = "designer --keys 'd<Esc><Esc>'";
  const Streams files = run_apart(keys + " --trace " + trace + " --png " + png);
  EXPECT_EQ(files.status, 0);
  EXPECT_EQ(files.out, "");
  EXPECT_EQ(files.err, "");

  const Streams asked = run_apart(keys + " --output -");
  EXPECT_EQ(asked.status, 0);
  EXPECT_EQ(asked.out, "\aSeeyalater!");
  EXPECT_EQ(asked.err, "");

  const Streams traced = run_apart(keys + " --trace - --output " + text);
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, read_file(trace));
  EXPECT_EQ(traced.err, "");
  EXPECT_EQ(read_file(text), "\aSeeyalater!");

  const Streams pictured = run_apart(keys + " --png - --trace " + trace);
  EXPECT_EQ(pictured.status, 0);
  EXPECT_EQ(pictured.out, read_file(png));
  EXPECT_EQ(pictured.err, "");

  const Streams both = run_apart(keys + " --png - --output -");
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "");
  EXPECT_TRUE(both.err.starts_with("replay: --png and --output cannot both be '-'\n")) << both.err;
  std::remove(trace.c_str());
  std::remove(png.c_str());
  std::remove(text.c_str());
}

TEST(ReplayOutputs, ARefusedRunLeavesEveryFileAsItWas) {
  const std::string kept = temp_path("kept");
  const std::string fresh = temp_path("fresh");
  // Each refused only after the file {T} has been looked at.
  const std::string refusals[] = {
      "triangle --trace {T} --png /nonexistent/x.png",
      "triangle --trace {T} --keys '<Bogus>'",
      "triangle --trace {T} --png {T}",
      "designer --trace {T} --export-ifs /nonexistent/x.ifs",
      "designer --export-ifs {T} --trace {T}",
      "designer --png {T} --export-ifs {T}",
      "designer --output {T} --trace {T}",
      "triangle --output {T} --png /nonexistent/x.png",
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

// An output that cannot be written whole: the reason and the whole path in
// one line, status 1, and no part of a file left behind. A file size limit
// stands in for a full disk; /dev/full is one, and is no file to remove.
TEST(ReplayOutputs, AnOutputCutShortLeavesNoFileAndSaysWhy) {
  const std::string folder = temp_path("outputs");
  std::filesystem::create_directories(folder);
  const std::string whole = std::filesystem::canonical(folder).string();
  for (const char* option : {"--trace", "--png"}) {
    const std::string path = whole + "/out";
    const Streams result =
        run_limited({"triangle", "--keys", "a", option, path}, RLIMIT_FSIZE, 1000);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "replay: cannot write " + path + ": File too large\n") << option;
    EXPECT_FALSE(exists(path)) << option;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << option;

    const Streams full = run_apart(std::string("triangle ") + option + " /dev/full");
    EXPECT_EQ(full.status, 1) << option;
    EXPECT_EQ(full.err, "replay: cannot write /dev/full: No space left on device\n") << option;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  std::filesystem::remove_all(folder);
}

// An output that is the keys file being read, by its name or through a
// link, is refused before anything is written.
TEST(ReplayOutputs, RefusesToWriteOverTheKeysFile) {
  const std::string folder = temp_path("over_keys");
  std::filesystem::create_directories(folder);
  const std::string whole = std::filesystem::canonical(folder).string();
  const std::string keys = whole + "/s.keys";
  const std::string link = whole + "/link.keys";
  const std::string script = "# keys\nd<Esc><Esc>\n";
  std::ofstream(keys) << script;
  std::filesystem::create_symlink(keys, link);
  for (const char* option : {"--png", "--trace", "--export-ifs"}) {
    for (const std::string& named : {keys, link}) {
      const Streams result =
          run_apart(std::string("designer --keys-file ") + keys + " " + option + " " + named);
      EXPECT_EQ(result.status, 2) << option << " " << named;
      EXPECT_TRUE(result.err.starts_with("replay: cannot write " + named +
                                         ": it is the keys file being read\n"))
          << result.err;
      EXPECT_EQ(read_file(keys), script) << option;
    }
  }
  std::filesystem::remove_all(folder);
}

std::ptrdiff_t files_in(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder),
                       std::filesystem::directory_iterator());
}

// Each output replaces the file at its path only once it is whole: one that
// cannot be written whole (a file size limit stands in for a full disk)
// leaves the old file as it was and no temporary file; one that is written
// takes the old file's place and its permissions.
TEST(ReplayOutputs, AnOldOutputStaysUntilTheNewOneIsWhole) {
  const std::string folder = temp_path("old_outputs");
  std::filesystem::create_directories(folder);
  const std::string whole = std::filesystem::canonical(folder).string();
  const std::string path = whole + "/out";
  for (const char* option : {"--trace", "--png", "--export-ifs"}) {
    std::ofstream(path) << "the old output";
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    const Streams cut =
        run_limited({"designer", "--keys", "d<Esc><Esc>", option, path}, RLIMIT_FSIZE, 100);
    EXPECT_EQ(cut.status, 1) << option;
    EXPECT_EQ(cut.err, "replay: cannot write " + path + ": File too large\n") << option;
    EXPECT_EQ(read_file(path), "the old output") << option;
    EXPECT_EQ(files_in(folder), 1) << option;

    const Streams written =
        run_apart(std::string("designer --keys 'd<Esc><Esc>' ") + option + " " + path);
    EXPECT_EQ(written.status, 0) << option << written.err;
    EXPECT_NE(read_file(path), "the old output") << option;
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640)) << option;
    EXPECT_EQ(files_in(folder), 1) << option;
  }
  std::filesystem::remove_all(folder);
}

// An output on a closed standard output is an error, not a run whose output
// goes nowhere.
TEST(ReplayOutputs, ADashOnAClosedStandardOutputFails) {
  for (const char* option : {"--trace", "--png", "--export-ifs"}) {
    const Result result =
        run_shell(std::string(REPLAY_PATH) + " designer --keys d " + option + " - 2>&1 >&-");
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.output, "replay: cannot write to standard output: Bad file descriptor\n")
        << option;
  }
}

// The program's own text cut short: the same as for the other outputs.
TEST(ReplayOutputs, ProgramTextCutShortLeavesNoFileAndSaysWhy) {
  const std::string folder = temp_path("text_outputs");
  std::filesystem::create_directories(folder);
  const std::string path = std::filesystem::canonical(folder).string() + "/text";
  const Streams limited =
      run_limited({"designer", "--keys", "<Esc>", "--output", path}, RLIMIT_FSIZE, 5);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "replay: cannot write " + path + ": File too large\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  const Streams full = run_apart("designer --keys '<Esc>' --output /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "replay: cannot write /dev/full: No space left on device\n");
  std::filesystem::remove_all(folder);
}

// A name given relative to the current folder is named whole in messages.
TEST(ReplayOutputs, FailureMessagesNameTheWholePath) {
  const std::string folder = temp_path("relative");
  std::filesystem::create_directories(folder);
  const std::string whole = std::filesystem::canonical(folder).string();
  const Result result =
      run_shell("cd " + folder + " && " + REPLAY_PATH + " triangle --png nothere/x.png 2>&1");
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.output.starts_with("replay: cannot write " + whole +
                                        "/nothere/x.png: No such file or directory\n"))
      << result.output;
  std::filesystem::remove_all(folder);
}

}  // namespace
