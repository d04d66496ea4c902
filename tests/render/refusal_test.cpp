// What render refuses: a file it cannot use gets one line naming the file
// and the line, a bad command line its message and the usage; either way
// nothing is written, not even a temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/render/render_run.h"

namespace {

// An exported design with one part's colours, its base part and maps as given.
std::string exported(const std::string& base, const std::string& maps) {
  return "tree {\n; arboria base " + base +
         "\n; arboria aspect 1\n; arboria levels 5\n"
         "; arboria palette 0 0 0 42 0 0 0 42 0 42 42 0 0 0 42 42 0 42 42 21 0 42 42 42 21 21 "
         "21 21 21 63 21 63 21 21 63 63 63 21 21 63 21 63 63 63 21 63 63 63\n"
         "; arboria colors 1 6 6 14 14 10 2\n" +
         maps + "}\n";
}

// Compared with the sorted listing after a run, so a picture or a temporary file left behind shows
// as an extra entry.
const std::vector<std::string> only_the_design = {"design.ifs"};

TEST(RenderRefusals, NamesTheFileAndLineOfWhatIsWrong) {
  const struct {
    const char* content;
    // Carries its own leading colon, since some messages have a line number (":2: ...") and those
    // about the whole file have none (": no design in the file").
    const char* message;  // after "render: design.ifs"
    // Null, the value for a row that leaves it out, means that no --name is passed.
    const char* name = nullptr;
  } cases[] = {
      {"space {\n 1 0 0 0 1 0 0 0 1 0 0 0 1\n}\n",
       ":2: three-dimensional maps (13 numbers) are not supported"},
      {"space (3D) {\n 1 0 0 0 1 0 0 0 1 0 0 0 1\n}\n",
       ":1: design 'space' is three-dimensional, which is not supported"},
      {"empty {\n; nothing\n}\n", ":1: design 'empty' has no maps"},
      {"z {\n 0.5 0 0 0.5 0 0 0\n 0.5 0 0 0.5 1 0 0\n}\n",
       ":1: every probability of design 'z' is zero"},
      {"n {\n 0.5 0 0 0.5 0 0 0.5\n 0.5 0 0 0.5 1 0 -0.5\n}\n", ":3: a negative probability"},
      {"a {\n 0.5 0 0 0.5 inf 0 1\n}\n", ":2: the number 'inf' is not finite"},
      {"a {\n 0.5 0 0 0.5 0 nan 1\n}\n", ":2: the number 'nan' is not finite"},
      {"a {\n 0.5 0 0 1e999 0 0 1\n}\n", ":2: the number '1e999' is not finite"},
      {"a {\n 0.5 0 0 0.5 x 0 1\n}\n", ":2: 'x' is not a number"},
      {"a {\n 0.5 0 0 0.5 0\n}\n", ":2: a map needs 7 numbers (a b c d e f p), not 5"},
      {"a {\n 0.5 0 0 0.5 0 0 1\n", ":1: the '{' of design 'a' is never closed"},
      {"a\n", ":1: design 'a' has no '{'"},
      {"a { 0.5 0 0 0.5 0 0 1 }\n}\n", ":2: '}' without a design to close"},
      {"a { 0.5 0 0 0.5 0 0 1 }\na { 0.5 0 0 0.5 0 0 1 }\n",
       ":2: a second design named 'a' (the first is at line 1)"},
      {"a {\n 0.5 0 0 0.5\x01 0 0 1\n}\n", ":2: a control character (code 1)"},
      {"; only a comment\n", ": no design in the file"},
      {"a { 0.5 0 0 0.5 0 0 1 }\n", ": no design named 'b' (it holds a)", "b"},
      {"tree {\n; arboria base 1 0 0 1 320 350\n 0.5 0 0 0.5 0 0 1\n}\n",
       ":2: the '; arboria' lines of design 'tree' lack '; arboria aspect'"},
      {"tree {\n; arboria levels 6\n}\n",
       ":2: '; arboria levels' takes whole numbers from 1 to 5, not '6'"},
  };
  for (const auto& [content, message, name] : cases) {
    // A new folder for each case, so that a file left by one cannot show up in the next.
    RunFolder folder;
    folder.write("design.ifs", content);
    std::vector<std::string> arguments = {"design.ifs"};
    if (name != nullptr) arguments.insert(arguments.end(), {"--name", name});
    const ChildRun run = run_render(folder, arguments);
    EXPECT_EQ(run.status, 1) << content;
    // Compares all of standard error, so a second line or the usage text would fail the case too.
    EXPECT_EQ(run.err, std::string("render: design.ifs") + message + "\n") << content;
    EXPECT_EQ(run.out, "") << content;
    EXPECT_EQ(folder.names(), only_the_design) << content;
  }
}

// These files parse, but their numbers or the chosen options rule a picture out. Under 2 0 0 2 1 1
// a point moves to 2x + 1, doubling its distance from -1 at each step. A base of 1 0 0 0 has
// determinant 1 * 0 - 0 * 0 = 0, hence a line. In single precision 1e39 is past the largest
// number, about 3.4e38, and 1e-50 rounds to zero.
TEST(RenderRefusals, RefusesWhatTheDesignCannotBeRenderedWith) {
  const struct {
    // Owns its text, because exported() returns a temporary that a plain pointer would outlive.
    std::string content;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"a { 0.5 0 0 0.5 0 0 1 }\n",
       {"--faithful"},
       ":1: design 'a': --faithful paints only designs exported by replay --export-ifs (with "
       "their '; arboria' lines)"},
      {exported("1 0 0 1 320 350", "0.5 0 0 0.5 0 0 0.5\n0.5 0 0 0.5 9 0 0.5\n"),
       {},
       ":2: the '; arboria' lines of design 'tree' give no colours for part 2"},
      {"far { 2 0 0 2 1 1 1 }\n",
       {},
       ":1: design 'far': its points run off to infinity: some map does not shrink the plane"},
      {exported("1 0 0 0 320 350", "0.5 0 0 0.5 0 0 1\n"),
       {},
       ":1: design 'tree': its base map flattens the picture to a line, which only --method "
       "paint can draw"},
      // The fixed points at -1e308 and 1e308: a span past the largest number.
      {"wide {\n 0.5 0 0 0.5 -5e307 0 1\n 0.5 0 0 0.5 5e307 0 1\n}\n",
       {"--method", "paint"},
       ":1: design 'wide': its attractor is too large or too small to fit in a picture"},
      // An exported design's numbers are the designer's floats.
      {exported("1 0 0 1 1e39 350", "0.5 0 0 0.5 0 0 1\n"),
       {},
       ":2: the number '1e39' is beyond single precision, as the designer holds it"},
      {exported("1 0 0 1 320 350", "0.5 0 0 0.5 0 0 1e39\n"),
       {},
       ":7: a number of this map is beyond single precision, as the designer holds it"},
      {exported("1 0 0 1 320 350", "0.5 0 0 0.5 0 0 1e-50\n"),
       {"--method", "paint"},
       ":1: every probability of design 'tree' is zero in single precision, as the designer "
       "holds it"},
  };
  for (const auto& [content, options, message] : cases) {
    RunFolder folder;
    folder.write("design.ifs", content);
    std::vector<std::string> arguments = {"design.ifs"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const ChildRun run = run_render(folder, arguments);
    EXPECT_EQ(run.status, 1) << content;
    EXPECT_EQ(run.err, std::string("render: design.ifs") + message + "\n") << content;
    EXPECT_EQ(folder.names(), only_the_design) << content;
  }
}

// Several rows sit one step past a limit. 32768x24576 is exactly 805306368 pixels, so 24577 rows
// are too many though each side is in range; 18446744073709551616 is 2^64, one above the largest
// seed. The repeated --seed has the same value twice with another option between, and is still
// refused.
TEST(RenderRefusals, RefusesABadCommandLineWithTheUsage) {
  const struct {
    // The whole command line, file name included, unlike the options of the table above.
    std::vector<std::string> arguments;
    // A "{}" stands for the folder's path, which is not known until the case runs.
    const char* message;
  } cases[] = {
      {{}, "no file given"},
      {{"design.ifs", "other.ifs"}, "unexpected argument 'other.ifs'"},
      {{"missing.ifs"}, "cannot read missing.ifs: No such file or directory"},
      {{"design.ifs", "--size", "15x100"},
       "--size takes WIDTHxHEIGHT, each from 16 to 65536, not '15x100'"},
      {{"design.ifs", "--size", "65537x16"},
       "--size takes WIDTHxHEIGHT, each from 16 to 65536, not '65537x16'"},
      {{"design.ifs", "--size", "640"},
       "--size takes WIDTHxHEIGHT, each from 16 to 65536, not '640'"},
      {{"design.ifs", "--size", "+640x480"},
       "--size takes WIDTHxHEIGHT, each from 16 to 65536, not '+640x480'"},
      {{"design.ifs", "--size", "32768x24577"},
       "--size 32768x24577 has more than 805306368 pixels (16384x12288 x 4)"},
      {{"design.ifs", "--points", "0"}, "--points takes a whole number from 1 to 10^12, not '0'"},
      {{"design.ifs", "--points", "1000000000001"},
       "--points takes a whole number from 1 to 10^12, not '1000000000001'"},
      {{"design.ifs", "--threads", "0"}, "--threads takes a whole number from 1 to 1024, not '0'"},
      {{"design.ifs", "--threads", "1025"},
       "--threads takes a whole number from 1 to 1024, not '1025'"},
      {{"design.ifs", "--seed", "-1"}, "--seed takes a whole number from 0 to 2^64-1, not '-1'"},
      {{"design.ifs", "--seed", "18446744073709551616"},
       "--seed takes a whole number from 0 to 2^64-1, not '18446744073709551616'"},
      {{"design.ifs", "--method", "fast"},
       "--method takes density, paint, draw or both, not 'fast'"},
      {{"design.ifs", "--faithful", "--size", "640x480"},
       "--faithful paints as the designer does: --size cannot be given with it"},
      {{"design.ifs", "--faithful", "--threads", "2"},
       "--faithful paints as the designer does: --threads cannot be given with it"},
      {{"design.ifs", "--output", "no/such/folder/x.png"},
       "cannot write {}/no/such/folder/x.png: No such file or directory"},
      {{"design.ifs", "--output", "."}, "cannot write {}/.: Is a directory"},
      {{"design.ifs", "--size", "16x16", "--size", "32x32"}, "give --size once"},
      {{"design.ifs", "--output", "a.png", "--output", "b.png"}, "give --output once"},
      {{"design.ifs", "--faithful", "--faithful"}, "give --faithful once"},
      {{"design.ifs", "--seed", "1", "--points", "9", "--seed", "1"}, "give --seed once"},
  };
  for (const auto& [arguments, message] : cases) {
    RunFolder folder;
    // A design that renders, so that the command line alone can be the reason for a refusal.
    folder.write("design.ifs", "a { 0.5 0 0 0.5 0 0 1 }\n");
    const ChildRun run = run_render(folder, arguments);
    std::string expected = std::string("render: ") + message + "\n";
    // Messages about the output name its full path even though --output was relative; those about
    // the input repeat the argument as given and have no "{}".
    if (const size_t at = expected.find("{}"); at != std::string::npos) {
      expected.replace(at, 2, folder.path());
    }
    // Status 2 marks a bad command line, 1 a file that cannot be used.
    EXPECT_EQ(run.status, 2) << message;
    // The usage follows the message, so only the start is compared. Output shorter than expected
    // makes substr return less, and the case fails.
    EXPECT_EQ(run.err.substr(0, expected.size()), expected);
    // The newline in front requires the usage to begin a line of its own.
    EXPECT_NE(run.err.find("\nusage: render FILE"), std::string::npos) << message;
    EXPECT_EQ(folder.names(), only_the_design) << message;
  }
}

// The picture is renamed into place at the end: over the design file, a FIFO or a device, which
// it would replace.
TEST(RenderRefusals, NeverReplacesTheDesignOrAnIrregularFile) {
  const struct {
    const char* output;
    const char* reason;
  } cases[] = {
      {"design.ifs", "it is the design file being read"},
      {"./design.ifs", "it is the design file being read"},
      {"link.ifs", "it is the design file being read"},
      {"hard.ifs", "it is the design file being read"},
      {"fifo", "it is not a regular file"},
  };
  const std::string design = "a { 0.5 0 0 0.5 0 0 1 }\n";
  // The four entries the test makes itself, in the sorted order names() gives.
  const std::vector<std::string> names = {"design.ifs", "fifo", "hard.ifs", "link.ifs"};
  for (const auto& [output, reason] : cases) {
    RunFolder folder;
    folder.write("design.ifs", design);
    // The target is relative, so it is looked up in the folder that holds the link.
    ASSERT_EQ(symlink("design.ifs", (folder / "link.ifs").c_str()), 0);
    // A hard link is a second name for the same file: following links does not lead back to
    // design.ifs, and comparing paths cannot tell that they are one.
    ASSERT_EQ(link((folder / "design.ifs").c_str(), (folder / "hard.ifs").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    const ChildRun run = run_render(folder, {"design.ifs", "--output", output});
    EXPECT_EQ(run.status, 2) << output;
    const std::string expected = "render: cannot write " + (folder / output) + ": " + reason + "\n";
    EXPECT_EQ(run.err.substr(0, expected.size()), expected);
    // The listing alone would not show a design overwritten under its own name, so its text is
    // compared as well.
    EXPECT_EQ(file_text(folder / "design.ifs"), design) << output;
    EXPECT_EQ(folder.names(), names) << output;
  }
}

// A link to a picture is kept: the new picture replaces the file it names.
TEST(RenderRefusals, WritesThroughALinkToThePicture) {
  RunFolder folder;
  folder.write("design.ifs", "a { 0.5 0 0 0.5 0 0 1 }\n");
  folder.write("poster.png", "an older picture");
  ASSERT_EQ(symlink("poster.png", (folder / "link.png").c_str()), 0);
  const ChildRun run =
      run_render(folder, {"design.ifs", "--size", "16x16", "--output", "link.png"});
  EXPECT_EQ(run.status, 0) << run.err;
  // A PNG file starts with one byte that is not ASCII and then the letters PNG. The older text has
  // other characters there, so a match means that the file was replaced.
  EXPECT_EQ(file_text(folder / "poster.png").substr(1, 3), "PNG");
  // With an error code, read_symlink gives an empty path instead of throwing if link.png has
  // become a plain file, and the comparison then fails.
  std::error_code failed;
  EXPECT_EQ(std::filesystem::read_symlink(folder / "link.png", failed), "poster.png");
}

// "-" is standard output, as for replay: the picture goes there as it is
// made, and no file named "-" is left; with standard output closed the run
// fails, as a write to it would.
TEST(RenderRefusals, WritesThePictureToStandardOutputForADash) {
  RunFolder folder;
  folder.write("design.ifs", "a { 0.5 0 0 0.5 0 0 1 }\n");
  const ChildRun run = run_render(folder, {"design.ifs", "--size", "16x16", "--output", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Stops the test unless there is more than the eight-byte PNG signature, which also keeps substr
  // within the string.
  ASSERT_GT(run.out.size(), 8u);
  EXPECT_EQ(run.out.substr(1, 3), "PNG");
  EXPECT_EQ(folder.names(), only_the_design);

  const std::string where = folder.path();
  // Calls run_child directly, since run_render has no way to close standard output for the
  // program.
  const ChildRun closed = run_child(
      RENDER_PATH, "render", {"design.ifs", "--size", "16x16", "--output", "-"}, "", [where] {
        // 126 is none of the statuses expected here, so a failed chdir cannot pass for an answer
        // from render.
        if (chdir(where.c_str()) != 0) _exit(126);
        // Descriptor 1 becomes free, and the next file opened may be given that number; the error
        // expected is nevertheless that of a closed descriptor.
        close(STDOUT_FILENO);
      });
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed.err, "render: cannot write to standard output: Bad file descriptor\n");
  EXPECT_EQ(folder.names(), only_the_design);
}

TEST(RenderRefusals, ListsTheNamesOfAFileWithSeveralDesigns) {
  RunFolder folder;
  // The designs are out of alphabetical order with a comment between them: the list must keep the
  // order of the file and leave the comment out.
  folder.write("design.ifs", "b { 0.5 0 0 0.5 0 0 1 }\n; between\na { 0.5 0 0 0.5 0 0 1 }\n");
  const ChildRun run = run_render(folder, {"design.ifs"});
  // Without --name, several designs are no error: the names go to standard output and no picture
  // is made.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "b\na\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.names(), only_the_design);
}

// A picture whose writing fails part-way (here past a file size limit, as on
// a full disk) is no picture: its temporary file goes too.
TEST(RenderRefusals, LeavesNothingWhenTheWriteFails) {
  RunFolder folder;
  // The file is stored as design.ifs, yet the message below names fern.png: the picture is not
  // named after the file.
  folder.write("design.ifs", file_text(SOURCE_DIR "/data/designs/fern.ifs"));
  const std::string where = folder.path();
  const ChildRun run =
      run_child(RENDER_PATH, "render", {"design.ifs", "--size", "640x480"}, "", [where] {
        if (chdir(where.c_str()) != 0) _exit(126);
        // By default SIGXFSZ ends the process at the limit. Ignored, which lasts across exec, it
        // lets the write fail with EFBIG, the "File too large" that render has to report and clean
        // up after.
        signal(SIGXFSZ, SIG_IGN);
        // 1000 bytes, as both soft and hard limit, is less than the picture needs, so writing
        // fails after it has begun.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(run.status, 1);
  // The path is that of the picture asked for, not of the temporary file being written.
  EXPECT_EQ(run.err, "render: cannot write " + where + "/fern.png: File too large\n");
  EXPECT_EQ(folder.names(), only_the_design);
}

}  // namespace
