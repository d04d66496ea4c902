// What render says once it has made a picture, and where it finds a design
// named without a folder: here first, then among the installed designs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/render/render_run.h"

namespace {

// Runs the render program as a child process and checks its exit status, what it prints and which
// files it leaves. The first test keeps one folder for all its runs, so their order counts: replay
// exports tree.ifs before the runs that read it, and the closing list of names covers everything
// made until then. The second test copies the program into an install tree of its own and starts
// it from a new folder for each case, so that a bare name can be found in either place.
const std::string fern = std::string(SOURCE_DIR) + "/data/designs/fern.ifs";
const std::vector<std::string> small = {"--size", "64x48", "--points", "20000"};

std::vector<std::string> with_small(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), small.begin(), small.end());
  return arguments;
}

TEST(RenderOutcome, SaysWhatItMadeInOneLineUnlessQuiet) {
  RunFolder folder;
  const ChildRun made = run_render(folder, with_small({fern, "--output", "p.png"}));
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  // regex_match must fit the whole output, so a second line would fail. The time varies from run
  // to run and is left open but for its one decimal.
  EXPECT_TRUE(
      std::regex_match(made.out, std::regex(R"(p\.png: 64 x 48, 20000 points, \d+\.\d s\n)")))
      << made.out;

  ASSERT_EQ(run_replay(folder, {"designer", "--export-ifs", "tree.ifs"}).status, 0);
  const ChildRun faithful = run_render(folder, {"tree.ifs", "--faithful", "--output", "f.png"});
  EXPECT_EQ(faithful.status, 0) << faithful.err;
  EXPECT_TRUE(std::regex_match(
      faithful.out, std::regex(R"(f\.png: 640 x 480, the designer's first Paint, \d+\.\d s\n)")))
      << faithful.out;

  const ChildRun drawn = run_render(folder, {"tree.ifs", "--method", "draw", "--levels", "1",
                                             "--size", "64x48", "--output", "d.svg"});
  EXPECT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_TRUE(
      std::regex_match(drawn.out, std::regex(R"(d\.svg: 64 x 48, 4 outlines, \d+\.\d s\n)")))
      << drawn.out;

  const ChildRun film = run_render(
      folder, with_small({fern, "--to", fern, "--frames", "2", "--output", "film.webm"}));
  EXPECT_EQ(film.status, 0) << film.err;
  EXPECT_TRUE(std::regex_match(
      film.out, std::regex(R"(film\.webm: 2 frames of 64 x 48, 20000 points each, \d+\.\d s\n)")))
      << film.out;

  const ChildRun quiet = run_render(folder, with_small({fern, "--output", "q.png", "--quiet"}));
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  const ChildRun quiet_film = run_render(
      folder, with_small({fern, "--to", fern, "--frames", "1", "--output", "q.webm", "--quiet"}));
  EXPECT_EQ(quiet_film.status, 0) << quiet_film.err;
  EXPECT_EQ(quiet_film.out, "");
  // One file for each of the seven runs, in sorted order: a temporary file left behind by any of
  // them would fail here.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"d.svg", "f.png", "film.webm", "p.png",
                                                      "q.png", "q.webm", "tree.ifs"}));
}

// An installed render, PREFIX/bin/arboria-render, with the fern in
// PREFIX/share/arboria/designs.
TEST(RenderOutcome, FindsABareNameAmongTheInstalledDesigns) {
  RunFolder prefix;
  std::filesystem::create_directories(prefix / "bin");
  std::filesystem::create_directories(prefix / "share/arboria/designs");
  const std::string program = prefix / "bin/arboria-render";
  std::filesystem::copy_file(RENDER_PATH, program);
  std::filesystem::copy_file(fern, prefix / "share/arboria/designs/fern.ifs");
  const struct {
    std::vector<std::string> arguments;
    const char* made;   // the picture made, or nullptr
    const char* error;  // the message, or ""
  } cases[] = {
      {{"fern.ifs"}, "fern.png", ""},
      {{"fern", "--to", "fern", "--frames", "1", "--output", "film"}, "film", ""},
      {{"own.ifs"}, "own.png", ""},  // a file here is taken first
      {{"./fern.ifs"},
       nullptr,
       "arboria-render: cannot read ./fern.ifs: No such file or directory"},
      {{"none.ifs"}, nullptr, "arboria-render: cannot read none.ifs: No such file or directory"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so that a picture left by an earlier one cannot satisfy the
    // check that the file exists.
    RunFolder here;
    here.write("own.ifs", "own {\n0.5 0 0 0.5 0 0 0.5\n0.5 0 0 0.5 0.5 0 0.5\n}\n");
    const std::string where = here.path();
    // The callback changes to the case's folder before the program starts, so that bare names are
    // looked for there and pictures land there. If that fails the child ends with 126, a status
    // neither branch below accepts.
    const ChildRun run =
        run_child(program.c_str(), "arboria-render", with_small(c.arguments), "", [where] {
          if (chdir(where.c_str()) != 0) _exit(126);
        });
    const std::string name = c.arguments.front();
    if (c.made != nullptr) {
      EXPECT_EQ(run.status, 0) << name << ": " << run.err;
      EXPECT_TRUE(run.out.starts_with(std::string(c.made) + ": ")) << name << run.out;
      EXPECT_NE(run.out.find("64 x 48, "), std::string::npos) << name << run.out;
      EXPECT_TRUE(std::filesystem::exists(here / c.made)) << name;
    } else {
      EXPECT_EQ(run.status, 2) << name;
      // Just the first line is compared; without a line break find gives npos and substr keeps the
      // whole text.
      EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.error) << name;
    }
  }
}

}  // namespace
