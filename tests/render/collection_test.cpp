// Files as people have them: render and replay's --design pass over the
// three-dimensional designs of a collection, list them as skipped, and
// refuse only a design that cannot be used, in one line naming file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_run.h"

namespace {

// One whole line of thirteen numbers, leading space and newline included, so it can be dropped
// into a design without upsetting the line counts that the expected messages rely on.
constexpr char three_d_map[] = " 0.5 0 0 0 0.5 0 0 0 0.5 0 0 0 1\n";

const std::string collection = std::string("square { 0.5 0 0 0.5 0 0 1 }\n") +         // line 1
                               "3dfern(3D) {\n" + three_d_map + "}\n" +                // lines 2-4
                               "cube {\n 0.5 0 0 0.5 0 0 1\n" + three_d_map +          // lines 5-7
                               "}\n"                                                   // line 8
                               "pair {\n 0.5 0 0 0.5 0 0 1\n 0.5 0 0 0.5 1 0 1\n}\n";  // 9-12

// A design of n maps, each half the size.
std::string design_of(const std::string& name, int n) {
  std::string text = name + " {\n";
  for (int i = 0; i < n; ++i) text += " 0.5 0 0 0.5 " + std::to_string(i) + " 0 1\n";
  return text + "}\n";
}

TEST(Collections, RenderListsTheSkippedDesignsAndDrawsAnyOther) {
  RunFolder folder;
  folder.write("c.ifs", collection);
  // With several designs in the file and no --name, render lists them and still succeeds; skipped
  // designs do not make the status 1.
  const ChildRun list = run_render(folder, {"c.ifs"});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.out,
            "square\n"
            "3dfern(3D) (skipped: design '3dfern(3D)' is three-dimensional, which is not "
            "supported)\n"
            "cube (skipped: three-dimensional maps (13 numbers) are not supported)\n"
            "pair\n");
  // No --output is given, so the picture takes the design's name: pair.png, checked at the end.
  const ChildRun pair = run_render(folder, {"c.ifs", "--name", "pair", "--size", "32x32"});
  EXPECT_EQ(pair.status, 0) << pair.err;
  // The same reason that the list gives in brackets becomes an error once the design is asked for
  // by name, now with the file and the line of the offending map.
  const ChildRun cube = run_render(folder, {"c.ifs", "--name", "cube", "--size", "32x32"});
  EXPECT_EQ(cube.status, 1);
  EXPECT_EQ(cube.err, "render: c.ifs:7: three-dimensional maps (13 numbers) are not supported\n");
  // The failed cube run must leave no cube.png behind.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"c.ifs", "pair.png"}));
}

TEST(Collections, ADesignOfACollectionOpensInTheDesigner) {
  RunFolder folder;
  folder.write("c.ifs", collection);
  // The dash sends the exported design to standard output, so it can be told apart from the note
  // on standard error.
  const ChildRun run =
      run_replay(folder, {"designer", "--design", "c.ifs", "--name", "pair", "--export-ifs", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The note lists the designs that were not chosen, in file order, and marks those that could not
  // have been. It is no failure: the status is still 0.
  EXPECT_EQ(run.err,
            "replay: c.ifs holds more designs than 'pair', which --name chooses: square, "
            "3dfern(3D) (skipped), cube (skipped)\n");
  EXPECT_TRUE(run.out.starts_with("; Arboria design")) << run.out;
  // The leading newline ties the name to the start of a line, so a mention inside a comment line
  // does not count.
  EXPECT_NE(run.out.find("\npair {\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("; arboria colors 2 6 6 14 14 10 2\n"), std::string::npos) << run.out;
}

// Refused before anything starts: status 2, one line, no output file made.
TEST(Collections, TheDesignerRefusesWhatItCannotOpen) {
  const struct {
    std::string content;
    std::vector<std::string> options;
    const char* message;  // after "replay: "
  } cases[] = {
      {design_of("big", 20), {}, "d.ifs:1: the designer holds at most 19 parts; d.ifs has 20 maps"},
      {collection + design_of("big", 23),
       {"--name", "big"},
       "d.ifs:13: the designer holds at most 19 parts; design 'big' has 23 maps"},
      {collection,
       {"--name", "cube"},
       "d.ifs:7: three-dimensional maps (13 numbers) are not supported"},
      {collection,
       {"--name", "3dfern(3D)"},
       "d.ifs:2: design '3dfern(3D)' is three-dimensional, which is not supported"},
      {collection, {"--name", "fern"}, "d.ifs: no design named 'fern' (it holds square, pair)"},
      {std::string("cube {\n") + three_d_map + "}\n",
       {},
       "d.ifs:2: three-dimensional maps (13 numbers) are not supported"},
      {"a {\n 0.5 0 0 0.5 inf 0 1\n}\n", {}, "d.ifs:2: the number 'inf' is not finite"},
      {"a {\n 0.5 0 0 0.5 0 0 1e999\n}\n", {}, "d.ifs:2: the number '1e999' is not finite"},
      {"a {\n 0.5 0 0 0.5 0\n}\n", {}, "d.ifs:2: a map needs 7 numbers (a b c d e f p), not 5"},
      {"a {\n 0.5 0 0 0.5 0 0 1\n 3 0 0 3 1 0 1\n}\n",
       {},
       "d.ifs:1: its points run off to infinity: some map does not shrink the plane"},
      {"; nothing\n", {}, "d.ifs: no design in the file"},
  };
  for (const auto& c : cases) {
    RunFolder folder;
    folder.write("d.ifs", c.content);
    // The trace option asks for an output file on purpose: if the designer got as far as opening
    // it, a file t would appear beside d.ifs and the folder check below would fail.
    std::vector<std::string> arguments = {"designer", "--design", "d.ifs", "--trace", "t"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ChildRun run = run_replay(folder, arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    // Compared whole, so a second line or a usage text after the message fails too.
    EXPECT_EQ(run.err, std::string("replay: ") + c.message + "\n");
    EXPECT_EQ(run.out, "") << c.message;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"d.ifs"}) << c.message;
  }
  // An unreadable file is refused with the same status as a bad design, and the system's own
  // reason ends the line.
  RunFolder folder;
  const ChildRun missing = run_replay(folder, {"designer", "--design", "missing.ifs"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "replay: cannot read missing.ifs: No such file or directory\n");
}

// A bare name is an installed design, for render as for the designer.
TEST(Collections, ABareNameOpensTheInstalledDesign) {
  RunFolder folder;
  const ChildRun list = run_render(folder, {"--list-designs"});
  EXPECT_EQ(list.status, 0);
  // Newlines on both sides match a complete line, so a longer name that merely contains this one
  // is not enough.
  EXPECT_NE(list.out.find("\nfern\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("\nsierpinski-triangle\n"), std::string::npos) << list.out;
  // The folder is still empty here, so koch can only come from the installed designs. The picture
  // is nevertheless written to the working folder, as koch.png.
  const ChildRun render = run_render(folder, {"koch", "--size", "32x24"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(folder.names(), std::vector<std::string>{"koch.png"});
  const ChildRun opened =
      run_replay(folder, {"designer", "--design", "sierpinski-carpet", "--png", "c.png"});
  EXPECT_EQ(opened.status, 0) << opened.err;
  // An empty standard error also shows that there was no note about further designs in the file.
  EXPECT_EQ(opened.err, "");
}

}  // namespace

namespace {

// A designer session that starts from a design holds it: replay of the
// session file alone starts from it, and takes no --design beside it.
TEST(Collections, ReplayOfASessionStartsFromItsOwnDesign) {
  RunFolder folder;
  const std::string header =
      "# arboria-designer session: the keys typed, in replay's key-script syntax\n";
  // The design sits in "# ifs:" lines ahead of the keys. The keys then select part 1 and grow it
  // once, which is why the export below shows its 0.5 as 0.58 and part 1 as selected.
  folder.write("koch.keys",
               header +
                   "# ifs: koch {\n# ifs: 0.5 0 0 0.5 0 0 1\n# ifs: 0.5 0 0 0.5 1 0 1\n"
                   "# ifs: }\n<Tab>\n*\n");
  const ChildRun run =
      run_replay(folder, {"designer", "--keys-file", "koch.keys", "--export-ifs", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\nkoch {\n"), std::string::npos) << run.out;  // the keys file's name
  EXPECT_NE(run.out.find("; arboria part 1 0.58 0.58 0 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("; arboria selected 1 0 0\n"), std::string::npos) << run.out;
  folder.write("d.ifs", "d { 0.5 0 0 0.5 0 0 1 }\n");
  const ChildRun both =
      run_replay(folder, {"designer", "--keys-file", "koch.keys", "--design", "d.ifs"});
  EXPECT_EQ(both.status, 2);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // beginning of the message and lets more text follow it.
  EXPECT_EQ(
      both.err.rfind("replay: koch.keys starts from a design of its own: no --design with it\n", 0),
      0u)
      << both.err;
}

}  // namespace
