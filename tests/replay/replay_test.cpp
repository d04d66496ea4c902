// The replay tool as users and scripts call it: its options, errors,
// status, trace file and picture.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/version.h"

namespace {

// Runs the replay program as a child process and checks its exit status, its messages and the
// files it leaves. Tests hand a command line to run or run_apart, which both go through run_shell,
// and read any files back with read_file or read_png. run_limited goes round the shell to start
// replay under a resource limit. The expected statuses are 0 for success, 2 for a refused command
// line or keys file, and 1 for an output that could not be written whole. The unnamed namespace
// keeps these helpers from clashing at link time with the same-named functions in replay_run.cpp.
struct Result {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// The pipe carries the command's standard output only, so a caller that wants standard error must
// redirect it in the command. Status stays -1 when the pipe cannot be opened, and is -1 when the
// shell does not exit normally.
Result run_shell(const std::string& command) {
  Result result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  // Bytes are appended by count, not as a C string, so the NUL bytes of a PNG sent to standard
  // output are kept.
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// The arguments reach the shell as they stand, so a script such as '<Bogus>' needs its quotes: a
// bare '<' would be a redirection.
Result run(const std::string& arguments) {
  return run_shell(std::string(REPLAY_PATH) + " " + arguments + " 2>&1");
}

// The process number keeps test processes that run at the same time apart. In process 4321 with
// TMPDIR unset, "a.png" gives /tmp/replay_test_4321_a.png. The file is not created, and the caller
// removes whatever is written there.
std::string temp_path(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/replay_test_" + std::to_string(getpid()) +
         "_" + name;
}

// Binary mode keeps every byte, as PNG comparisons need. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// This tries to open the file for reading, so one that is there but unreadable counts as absent.
bool exists(const std::string& path) { return std::ifstream(path).good(); }

struct Streams {
  int status = -1;
  std::string out;
  std::string err;
};

// Standard output and standard error apart.
Streams run_apart(const std::string& arguments) {
  // One path serves every call in this process, so calls must not overlap. The file has to be read
  // before it is removed below.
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
    // Rows are stored top to bottom without padding, three bytes a pixel. In a picture 640 wide,
    // at(120, 40) starts at (40 * 640 + 120) * 3 = 77160. Nothing checks the range: x and y must
    // lie inside the picture, and read_png must have succeeded first.
    const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// replay run with arguments directly, with one resource limit (setrlimit)
// and SIGXFSZ ignored, so that a write past a file size limit fails as a
// write to a full disk does.
Streams run_limited(const std::vector<std::string>& arguments, int resource, rlim_t limit) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  Streams streams;
  if (pipe(out) != 0 || pipe(err) != 0) return streams;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // Soft and hard limit are both set, in the child only, so the test process keeps its own
    // limits.
    const rlimit limited{limit, limit};
    // An ignored signal stays ignored across execv, so replay sees the failed write as an error
    // instead of being killed.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(resource, &limited) != 0) _exit(126);
    std::vector<std::string> args = {REPLAY_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which must not grow or go away from here until
    // execv. The null pointer after them marks the end of the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(REPLAY_PATH, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers that the child
    // copied from the test process, and 127 is what a shell gives for a command it cannot find.
    _exit(127);
  }
  // While the parent held a write end open, the read loops below would never see the end of the
  // data.
  close(out[1]);
  close(err[1]);
  // Each output is a line or two, well within a pipe's buffer.
  int raw = 0;
  // Waiting before reading works only while the output fits in the pipes: a child blocked on a
  // full pipe would never exit.
  waitpid(child, &raw, 0);
  for (const auto& [fd, text] :
       {std::pair{out[0], &streams.out}, std::pair{err[0], &streams.err}}) {
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
      text->append(buffer, static_cast<size_t>(n));
    }
    close(fd);
  }
  // A child ended by a signal is reported the way shells do it: signal 9 gives 137.
  streams.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return streams;
}

bool read_png(const std::string& path, Picture& picture) {
  // libpng's simplified interface needs a zeroed structure with its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  // The size is worked out from the format chosen above, so the format has to come first: 640 by
  // 480 in RGB is 921600 bytes.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without gaps, which is the layout that at() relies on.
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

}  // namespace

// Only the status and the presence of the usage text are checked here; the exact reasons are
// compared in RefusesEachBadCommandLineWithItsReason.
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
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the whole trace.
  EXPECT_EQ(text.rfind("set_video_mode 18 1\nclear_screen 0\nmove_to 320 440\n", 0), 0u);
  EXPECT_NE(text.find("get_key 97\nclear_screen 0\n"), std::string::npos);
  // The expected last line is 34 bytes long, counting its quotes and line end. A trace shorter
  // than that would make substr throw.
  EXPECT_EQ(text.substr(text.size() - 34), "out_text \"Press any key to exit.\"\n");

  Picture picture;
  // ASSERT, not EXPECT: without a decoded picture, at() would index an empty vector.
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
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before replay opens it.
  std::ofstream(keys) << "a\r\n<Up>\n";
  const Result result = run("triangle --keys-file " + keys + " --trace " + trace);
  EXPECT_EQ(result.status, 0);
  const std::string text = read_file(trace);
  EXPECT_NE(text.find("get_key 97\n"), std::string::npos);
  // The <Up> key is read as two codes, 0 and then 72. The mode change must follow at once, so <Up>
  // is the key that ends the program.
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
  // Only the start is compared with the usage text, as the option list comes after it.
  EXPECT_EQ(help.out.rfind(usage, 0), 0u);
  for (const char* option : {"--keys TEXT", "--keys-file FILE", "--trace FILE", "--png FILE"}) {
    // The line break, two spaces and trailing space make sure that the option heads its own line
    // of the list and is not just found in the usage text.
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
  // Several cases turn on small differences. '--key' is ambiguous because it begins both --keys
  // and --keys-file, though the full name --keys is accepted. In '--keys a' the 'a' is the
  // option's value, so there is still no program. '--bogus=1' is reported without its value. The
  // offset in a --keys script counts from 0, unlike the byte numbers for keys files, which count
  // from 1.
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
      {"triangle --keys-file /", "cannot read keys file /: Is a directory"},
  };
  for (const Case& c : cases) {
    const Streams result = run_apart(c.arguments);
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.out, "") << c.arguments;
    // Ending the expected text with the usage line pins the whole message: nothing may stand
    // between the reason and the usage.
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
    // Each refusal runs twice, once with {T} as a file that exists and once as one that does not,
    // to catch both overwriting and creating.
    for (const std::string& path : {kept, fresh}) {
      // Written anew each round, so that damage done by one refusal does not show up as a failure
      // of the next.
      std::ofstream(kept) << "keep";
      std::string arguments = refusal;
      // The loop replaces every {T}, since the last refusal names it twice to give both outputs
      // the same path.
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
  // These cover values after '=', options before the program, and a program name after '--'.
  const std::string forms[] = {
      "triangle --keys=a --trace=" + trace + " --png=" + png,
      "--png " + png + " --trace=" + trace + " triangle --keys a",
      "--keys a --trace " + trace + " --png " + png + " -- triangle",
  };
  for (const std::string& form : forms) {
    // The old outputs go first, or a run that wrote nothing would pass by comparing the files of
    // the run before.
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
  // The files from this run are the reference for the runs below, so it has to come first.
  const Streams files = run_apart(keys + " --trace " + trace + " --png " + png);
  EXPECT_EQ(files.status, 0);
  EXPECT_EQ(files.out, "\aSeeyalater!");
  EXPECT_EQ(files.err, "");

  const Streams traced = run_apart(keys + " --trace -");
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, read_file(trace));
  EXPECT_EQ(traced.err, "\aSeeyalater!");

  // The trace goes to a file here because only one of the two outputs may be '-'.
  const Streams pictured = run_apart(keys + " --png - --trace " + trace);
  EXPECT_EQ(pictured.status, 0);
  EXPECT_EQ(pictured.out, read_file(png));
  EXPECT_EQ(pictured.err, "\aSeeyalater!");
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

TEST(Replay, KeysFilesHaveCommentLinesAndKeyNamesInAnyCase) {
  const std::string keys = temp_path("keys_commented");
  // The comment lines hold text that would matter if it were read as keys: the 'D' and 'r' would
  // be typed, and <Bogus> would be refused.
  std::ofstream(keys) << "# Draw, back to the design, quit\nd<ESC>\n#<Bogus>\n<esc>\n";
  const std::string from_file = run_apart("designer --keys-file " + keys + " --trace -").out;
  EXPECT_EQ(from_file, run_apart("designer --keys 'd<Esc><Esc>' --trace -").out);
  // This guards the comparison above, which two runs that both failed with empty output would also
  // pass. 100 is the code of 'd'.
  EXPECT_NE(from_file.find("get_key 100\n"), std::string::npos);
  // Given as text, '#' is a key like any other.
  EXPECT_NE(run_apart("triangle --keys '#' --trace -").out.find("get_key 35\n"), std::string::npos);
  std::remove(keys.c_str());
}

// A bad byte in a keys file ends the reading where it stands, with one line
// that says where; nothing after it is read.
TEST(Replay, RefusesABadKeysFileAtItsFirstBadByte) {
  struct Case {
    // A std::string, because some cases contain NUL bytes that would end a C string.
    std::string text;
    const char* message;
  };
  // The explicit lengths keep the NUL bytes in the text. In the first case 'd' is byte 1 and <Esc>
  // bytes 2 to 6, so the NUL is byte 7. In the second the comment and its line end take 7 bytes
  // and 'd' is byte 8, so <Bogus> starts at byte 9. Where a second error follows, as in these two
  // and the fourth, it must not be the one reported.
  const Case cases[] = {
      {std::string("d<Esc>\0<Bogus>", 14), "byte 7: character code 0 is not printable ASCII"},
      {std::string("# draw\nd<Bogus>\0", 16), "byte 9: unknown key <Bogus>"},
      {"d<Esc\n>", "byte 2: '<' has no closing '>' before character code 10"},
      {std::string("#\0\n<Bogus>", 10), "byte 2: character code 0 cannot be in a keys file"},
      {"d<after 3>", "byte 2: <after N> is not followed by a key"},
      {"d<Esc", "byte 2: '<' has no closing '>'"},
  };
  const std::string keys = temp_path("bad_keys");
  for (const Case& c : cases) {
    // Opening the file again empties it, so one path serves all the cases. Binary mode writes the
    // bytes exactly as listed.
    std::ofstream(keys, std::ios::binary) << c.text;
    const Streams result = run_apart("designer --keys-file " + keys);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "") << c.message;
    // The comparison is exact, so no usage text may follow: the command line was right and only
    // the file was bad.
    EXPECT_EQ(result.err, "replay: " + keys + ": " + c.message + "\n");
  }
  std::remove(keys.c_str());
}

// An endless file of NUL bytes, with too little memory to hold it.
TEST(Replay, RefusesDevZeroAtItsFirstByteWithinAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test at once, so the limited run below does not start in such a
  // build.
  GTEST_SKIP() << "AddressSanitizer cannot run within a limited address space";
#endif
  const Streams result =
      run_limited({"designer", "--keys-file", "/dev/zero"}, RLIMIT_AS, rlim_t{512} << 20);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "replay: /dev/zero: byte 1: character code 0 is not printable ASCII\n");
}

// A keys file larger than any script: a regular one is refused unread
// (its NUL bytes would be refused at byte 1), a stream once it has given
// that much.
TEST(Replay, RefusesAKeysFileLargerThan64MiB) {
  const std::string keys = temp_path("huge_keys");
  // The braces matter: with parentheses this statement would declare a variable named keys instead
  // of creating the file.
  std::ofstream{keys};
  // One byte over the limit: 67108864 + 1. Extending the file fills it with NUL bytes without
  // writing them out one by one.
  std::filesystem::resize_file(keys, (std::uintmax_t{64} << 20) + 1);
  const Streams file = run_apart("designer --keys-file " + keys);
  EXPECT_EQ(file.status, 2);
  EXPECT_TRUE(file.err.starts_with("replay: cannot read keys file " + keys +
                                   ": larger than 64 MiB\nusage: replay "))
      << file.err;
  std::remove(keys.c_str());

  // Comment lines without end: nothing to keep, only the size to stop it.
  const Result stream = run_shell("yes '# a comment' | " + std::string(REPLAY_PATH) +
                                  " designer --keys-file /dev/stdin 2>&1");
  // A pipeline's status is that of its last command, so this is replay's status and not that of
  // yes.
  EXPECT_EQ(stream.status, 2);
  EXPECT_TRUE(stream.output.starts_with(
      "replay: cannot read keys file /dev/stdin: larger than 64 MiB\n"))
      << stream.output;
}

// An output that cannot be written whole: the reason and the whole path in
// one line, status 1, and no part of a file left behind. A file size limit
// stands in for a full disk; /dev/full is one, and is no file to remove.
TEST(Replay, AnOutputCutShortLeavesNoFileAndSaysWhy) {
  const std::string folder = temp_path("outputs");
  std::filesystem::create_directories(folder);
  // Messages name the whole path, and the temporary folder may itself be reached through a link,
  // so the expected path has to be the resolved one.
  const std::string whole = std::filesystem::canonical(folder).string();
  for (const char* option : {"--trace", "--png"}) {
    const std::string path = whole + "/out";
    const Streams result =
        run_limited({"triangle", "--keys", "a", option, path}, RLIMIT_FSIZE, 1000);
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(result.err, "replay: cannot write " + path + ": File too large\n") << option;
    EXPECT_FALSE(exists(path)) << option;
    // The folder must be empty as well, which also catches a partial file left under some other
    // name.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << option;

    const Streams full = run_apart(std::string("triangle ") + option + " /dev/full");
    EXPECT_EQ(full.status, 1) << option;
    EXPECT_EQ(full.err, "replay: cannot write /dev/full: No space left on device\n") << option;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  std::filesystem::remove_all(folder);
}

// A name given relative to the current folder is named whole in messages.
TEST(Replay, FailureMessagesNameTheWholePath) {
  // The folder exists but "nothere" inside it is never made, so opening the picture must fail. The
  // cd affects only the shell that popen starts, and REPLAY_PATH has to be absolute to be found
  // from there.
  const std::string folder = temp_path("relative");
  std::filesystem::create_directories(folder);
  const std::string whole = std::filesystem::canonical(folder).string();
  const Result result =
      run_shell("cd " + folder + " && " + REPLAY_PATH + " triangle --png nothere/x.png 2>&1");
  // Status 2, not 1: the path is refused before the program runs, unlike a write that fails later.
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.output.starts_with("replay: cannot write " + whole +
                                        "/nothere/x.png: No such file or directory\n"))
      << result.output;
  std::filesystem::remove_all(folder);
}
