// replay --export-ifs: the design as an IFS file, its numbers exact, its
// name, the designs it refuses, and --scale's enlarged picture.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "designer/design.h"
#include "designer/designer.h"
#include "ifs/ifs_writer.h"
#include "tests/replay/replay_run.h"
#include "tests/support/golden.h"
#include "tests/support/program_run.h"
#include "tests/support/reset_designer.h"

namespace {

using Words = std::vector<std::string>;

// Drives the designer with scripted keys, has replay export the design, and checks the text, its
// numbers and the refusals. Most tests start replay as a child process; lines_in splits its output
// into comment and map words, and read_real turns words back into floats for exact comparison.
// Others call design_export_problem and design_to_ifs directly, or use design_after to repeat the
// keys in this process and compare with the designer's global design. That global is shared, so it
// has to be reset before a run. Tests with files make them under temp_path and remove them at the
// end.
std::string repeat(const std::string& keys, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += keys;
  return text;
}

// designer with keys (no ' among them), the design on standard output.
Streams export_run(const std::string& keys, const std::string& more = "") {
  // The extra arguments are joined straight onto the "-", so they must begin with a space.
  return run_apart("designer --keys '" + keys + "' --export-ifs -" + more);
}

Words words_of(const std::string& line) {
  std::istringstream in(line);
  Words words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The lines of the design between "NAME {" and "}": comments and maps apart.
struct IfsLines {
  std::vector<Words> comments;  // without the leading ';'
  // Seven words a line: a, b, c, d, e, f and the part's share of the random values.
  std::vector<Words> maps;
};

// Skips what stands before the "NAME {" line, such as the header comment. The inside flag is never
// cleared, so the text should hold a single design.
IfsLines lines_in(const std::string& text) {
  IfsLines lines;
  std::istringstream in(text);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with(" {")) inside = true;
    if (!inside || line.ends_with(" {") || line == "}") continue;
    if (line.starts_with(";")) {
      // The label stays in the words: "; arboria base 1 0" becomes arboria, base, 1, 0, so values
      // start at index 2, or at 3 on a part line, where the slot number comes first.
      lines.comments.push_back(words_of(line.substr(1)));
    } else {
      lines.maps.push_back(words_of(line));
    }
  }
  return lines;
}

// The float a number of the file reads back as; NaN when it is no number.
float read_real(const std::string& word) {
  char* end = nullptr;
  const float value = std::strtof(word.c_str(), &end);
  // The whole word must be used up: "1.5x" stops early and gives NaN, which equals nothing, so the
  // caller's EXPECT_EQ fails.
  return end == word.c_str() + word.size() ? value : std::numeric_limits<float>::quiet_NaN();
}

// Dividing a count up to 32768 by a power of two is exact in a float, so shares can be compared
// with == and added without rounding.
constexpr float share(int random_values) { return static_cast<float>(random_values) / 32768.0f; }

TEST(ReplayExport, WritesTheBuiltInTreeInTheFileLayout) {
  const Streams run = export_run("<Esc>");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");  // the program's own text is kept out of the terminal
  // Compares the complete text, so the order of the lines and the spelling of the numbers are
  // fixed too: 0.65 must appear as 0.65, not with the further digits of the stored float.
  EXPECT_EQ(
      run.out,
      "; Arboria design, exported by arboria-replay " + std::string(arboria_version) +
          "\n"
          "design {\n"
          "; arboria base 1 0 0 1 320 350\n"
          "; arboria aspect 1\n"
          "; arboria levels 5\n"
          "; arboria palette 0 0 0 42 0 0 0 42 0 42 42 0 0 0 42 42 0 42 42 21 0 42 42 42 21 21 "
          "21 21 21 63 21 63 21 21 63 63 63 21 21 63 21 63 63 63 21 63 63 63\n"
          "; arboria points 6 -120 20 120 -6 120 -12 -120\n"
          "; arboria part 0 1 1 0 0\n"
          "; arboria part 1 0.65 0.56 6.28 6.28\n"
          "; arboria part 2 0.57 0.77 5.52 5.52\n"
          "; arboria part 3 0.58 0.82 0.44 0.44\n"
          "; arboria selected 0 0 0\n"
          "; arboria menu 0\n"
          "; arboria colors 1 6 6 14 14 10 2\n"
          "; arboria colors 2 6 6 14 14 10 2\n"
          "; arboria colors 3 6 6 14 14 10 2\n"
          "0.6499967 0.0017836515 -0.0020703098 0.55999714 -6.1 -156 0.2846985\n"
          "0.4119036 0.5322446 -0.39399925 0.5564312 -46 -40 0.34326172\n"
          "0.52475595 -0.34927034 0.24704488 0.74189633 48 -38 0.3720398\n"
          "}\n");
}

// a = size_x cos spin_x, b = -size_y sin spin_y, c = size_x sin spin_x,
// d = size_y cos spin_y, each a float; e, f the move. Paint's thresholds for
// the tree are 9329, 20577 and 32766, the last part taking 32766 and 32767.
TEST(ReplayExport, TreeMapsArePartMatricesAndShares) {
  const std::array<float, 7> expected[] = {
      // 0.65 cos 6.28, -0.56 sin 6.28, 0.65 sin 6.28, 0.56 cos 6.28
      {0.6499967f, 0.0017836515f, -0.0020703098f, 0.55999714f, -6.1f, -156.0f, share(9329)},
      // 0.57 cos 5.52, -0.77 sin 5.52, 0.57 sin 5.52, 0.77 cos 5.52
      {0.4119036f, 0.5322446f, -0.39399925f, 0.5564312f, -46.0f, -40.0f, share(20577 - 9329)},
      // 0.58 cos 0.44, -0.82 sin 0.44, 0.58 sin 0.44, 0.82 cos 0.44
      {0.52475595f, -0.34927034f, 0.24704488f, 0.74189633f, 48.0f, -38.0f, share(32768 - 20577)},
  };
  const IfsLines lines = lines_in(export_run("").out);
  ASSERT_EQ(lines.maps.size(), std::size(expected));
  double total = 0;
  for (size_t part = 0; part < lines.maps.size(); ++part) {
    ASSERT_EQ(lines.maps[part].size(), 7u) << part;
    for (size_t k = 0; k < 7; ++k) {
      // Exact equality is meant: a number printed with too few digits would read back as a
      // neighbouring float.
      EXPECT_EQ(read_real(lines.maps[part][k]), expected[part][k]) << part + 1 << " " << k;
    }
    total += read_real(lines.maps[part][6]);
  }
  // The counts 9329 + 11248 + 12191 make 32768, so the shares add up to exactly 1.
  EXPECT_EQ(total, 1.0);
}

// A part shrunk until |det| rounds to 0 in a float keeps one random value:
// total 0.4389 + 0.4756 = 0.9145, scale 32767 / 0.9145 = 35830.508, part 2's
// step trunc(0.4389 * 35830.508) = 15726, thresholds 1 and 15727.
TEST(ReplayExport, ACollapsedPartKeepsOneRandomValue) {
  // Tab selects part 1 and the 400 strokes shrink it. The expected counts 1 + 15726 + 17041 still
  // make 32768.
  const IfsLines lines = lines_in(export_run("<Tab>" + repeat("/", 400)).out);
  ASSERT_EQ(lines.maps.size(), 3u);
  const float expected[] = {share(1), share(15726), share(32768 - 15727)};
  for (size_t part = 0; part < 3; ++part) {
    EXPECT_EQ(read_real(lines.maps[part].at(6)), expected[part]) << part + 1;
  }
  EXPECT_GT(std::fabs(read_real(lines.maps[0].at(0))), 0.0f);  // tiny, not zero
}

TEST(ReplayExport, CommentLinesFollowTheEdits) {
  struct Case {
    const char* keys;
    const char* line;
  };
  // The moves add 16 to each coordinate: 320 to 336 and 350 to 366. The inserted point lies midway
  // between the first and last points, (6 + -12) / 2 = -3 at y -120. In the <Del> case two parts
  // remain, so the colours of slot 2 must be followed directly by the first map. The "+" adds
  // about 0.19635 to both spins of part 2.
  const Case cases[] = {
      {"<Right><Down>", "; arboria base 1 0 0 1 336 366\n"},
      {"`<Ins>", "; arboria points -3 -120 6 -120 20 120 -6 120 -12 -120\n"},
      {"<Del>", "; arboria colors 2 6 6 14 14 10 2\n0.6499967 "},
      {"<Tab><Tab>+", "; arboria part 2 0.57 0.77 5.7163496 5.7163496\n"},
      {"<Tab><Tab>", "; arboria selected 2 0 0\n"},
      {"``", "; arboria selected 0 1 1\n"},
      {"<Space><Space><Backspace>", "; arboria menu 1\n"},
  };
  for (const Case& c : cases) {
    const std::string text = export_run(c.keys).out;
    EXPECT_NE(text.find(c.line), std::string::npos) << c.keys << "\n" << text;
  }
}

// The design as the run left it, in-process, for the same keys.
const Design& design_after(const std::string& keys) {
  // The designer keeps its state in globals, so a run without the reset would start from the
  // design the last one left. The reference returned is to that global, and the next call changes
  // what it shows.
  reset_designer();
  run_program(designer_main, keys);
  return design;
}

void expect_reals(const Words& words, size_t from, std::initializer_list<float> values,
                  const std::string& where) {
  // The count must match exactly, so a surplus word fails as well as a missing one. A failed
  // ASSERT leaves this helper alone, before any word is read out of range; the calling test goes
  // on.
  ASSERT_EQ(words.size(), from + values.size()) << where;
  size_t k = from;
  for (float value : values) {
    EXPECT_EQ(read_real(words[k]), value) << where << " word " << k << ": " << words[k];
    ++k;
  }
}

TEST(ReplayExport, EveryNumberReadsBackAsTheDesignsFloat) {
  // Chosen to reach awkward floats: skewed and spun matrices, subnormal sizes, moved vertices and
  // a part squished flat.
  const std::string scripts[] = {
      "",
      "<Tab>;;;+++<Up><Left>",                      // part 1 skewed, spun and moved
      repeat("/", 1000),                            // a base part of subnormal sizes
      "`*]<Up><Tab>",                               // vertices grown, moved and recentred
      "<Tab><Tab>" + repeat("[", 300) + "<Tab>--",  // a part squished flat
  };
  for (const std::string& keys : scripts) {
    const Streams run = export_run(keys);
    ASSERT_EQ(run.status, 0) << keys << run.err;
    // The same keys run again in this process, which gives the floats themselves to hold against
    // the child's text.
    const Design& d = design_after(keys);
    EXPECT_EQ(run.out, design_to_ifs(d, "design")) << keys;
    const IfsLines lines = lines_in(run.out);
    // base, aspect, levels, palette, points, a part line per slot, selected, menu, colours
    const auto parts = static_cast<size_t>(d.part_count);
    // Seven single lines, a part line for each of parts + 1 slots, and a colour line per part: 8 +
    // 2 * 3 = 14 for the tree. The fixed indices used below rely on this count.
    ASSERT_EQ(lines.comments.size(), 8u + 2 * parts) << keys;
    const PartMatrix& m = d.matrices[0];
    // Slot 0 is the base part: its matrix comes from matrices[0] and its move from parts[0].
    expect_reals(lines.comments[0], 2, {m.a, m.b, m.c, m.d, d.parts[0].move_x, d.parts[0].move_y},
                 keys + " base");
    expect_reals(lines.comments[1], 2, {d.aspect}, keys + " aspect");
    const Words& points = lines.comments[4];
    // The line carries no count of its own: two label words, then x and y for each point, so the
    // tree's five points make 12 words.
    ASSERT_EQ(points.size(), 2u + 2u * static_cast<size_t>(d.point_count)) << keys;
    for (int i = 0; i < d.point_count; ++i) {
      EXPECT_EQ(read_real(points[2 + 2 * i]), d.points[i].x) << keys << " point " << i + 1;
      EXPECT_EQ(read_real(points[3 + 2 * i]), d.points[i].y) << keys << " point " << i + 1;
    }
    // Runs up to and including part_count, because slot 0 is the base and the parts are numbered
    // from 1.
    for (int slot = 0; slot <= d.part_count; ++slot) {
      const PartTransform& p = d.parts[slot];
      const Words& axes = lines.comments[5 + static_cast<size_t>(slot)];
      ASSERT_EQ(axes.at(2), std::to_string(slot)) << keys;
      expect_reals(axes, 3, {p.size_x, p.size_y, p.spin_x, p.spin_y},
                   keys + " sizes " + std::to_string(slot));
    }
    ASSERT_EQ(lines.maps.size(), static_cast<size_t>(d.part_count)) << keys;
    for (int part = 1; part <= d.part_count; ++part) {
      const PartMatrix& p = d.matrices[part];
      // Maps are listed from 0 and parts from 1, and the base has no map. The words are copied
      // because the share is dropped, leaving the six that expect_reals demands.
      Words map = lines.maps[part - 1];
      map.pop_back();  // p
      expect_reals(map, 0, {p.a, p.b, p.c, p.d, d.parts[part].move_x, d.parts[part].move_y},
                   keys + " part " + std::to_string(part));
    }
  }
}

// Refused at the end: one line, no new file (one that was there stays as it
// was), the trace and the picture written all the same.
TEST(ReplayExport, RefusesADesignWithNoPartsOrANumberNotFinite) {
  struct Case {
    std::string keys;
    const char* problem;
  };
  // Enlarging 600 times overflows the float range. The leading "`" turns the strokes on the
  // points, so the same keys then fail at point 1 instead of the base part.
  const Case cases[] = {
      {"<Del><Del><Del>", "it has no parts"},
      {repeat("*", 600), "the base part has a number that is not finite (a = inf)"},
      {"`" + repeat("*", 600), "point 1 has a number that is not finite (x = nan)"},
  };
  const std::string ifs = temp_path("refused.ifs");
  const std::string trace = temp_path("refused.trace");
  const std::string png = temp_path("refused.png");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so "keep" is on disk before the
    // child starts.
    std::ofstream(ifs) << "keep";
    const Streams run = run_apart("designer --keys '" + c.keys + "' --export-ifs " + ifs +
                                  " --trace " + trace + " --png " + png);
    // Status 1 sets a design that cannot be exported apart from a bad command line, which ends
    // with 2 and prints the usage.
    EXPECT_EQ(run.status, 1) << c.problem;
    EXPECT_EQ(run.err, std::string("replay: cannot export the design: ") + c.problem + "\n");
    EXPECT_EQ(read_file(ifs), "keep") << c.problem;
    EXPECT_NE(read_file(trace).find("\nget_key "), std::string::npos) << c.problem;
    Picture picture;
    EXPECT_TRUE(read_png(png, picture)) << c.problem;
  }
  // With the old file gone, the next run shows that a refusal does not create one either.
  std::remove(ifs.c_str());
  const Streams fresh = run_apart("designer --keys '<Del><Del><Del>' --export-ifs " + ifs);
  EXPECT_EQ(fresh.status, 1);
  EXPECT_FALSE(exists(ifs));  // none made
  std::remove(trace.c_str());
  std::remove(png.c_str());
}

TEST(ReplayExport, EachProblemNamesThePlaceAndTheNumber) {
  struct Case {
    std::function<void(Design&)> change;
    const char* problem;
  };
  constexpr float inf = std::numeric_limits<float>::infinity();
  // Messages count points from 1, so points[1] is "point 2", while matrices[2] is "part 2" because
  // slot 0 belongs to the base. The letters e and f stand for move_x and move_y.
  const Case cases[] = {
      {[](Design& d) { d.part_count = 0; }, "it has no parts"},
      {[](Design& d) { d.part_count = 20; }, "it has 20 parts, more than 19"},
      {[](Design& d) { d.point_count = 0; }, "it has 0 points, not 1 to 19"},
      {[](Design& d) { d.parts[0].move_x = std::nanf(""); },
       "the base part has a number that is not finite (e = nan)"},
      {[](Design& d) { d.aspect = inf; }, "the aspect is not finite (inf)"},
      {[](Design& d) { d.points[1].y = -inf; },
       "point 2 has a number that is not finite (y = -inf)"},
      {[](Design& d) { d.matrices[2].c = inf; },
       "part 2 has a number that is not finite (c = inf)"},
      {[](Design& d) { d.parts[3].move_y = -inf; },
       "part 3 has a number that is not finite (f = -inf)"},
  };
  for (const Case& c : cases) {
    // A fresh default design for each case, so one change cannot hide behind an earlier one.
    Design d = default_design();
    c.change(d);
    EXPECT_EQ(design_export_problem(d), c.problem);
    // A design with a problem gives an empty string, never a partial file.
    EXPECT_EQ(design_to_ifs(d, "x"), "") << c.problem;
  }
  EXPECT_EQ(design_export_problem(default_design()), "");
}

TEST(ReplayExport, NamesTheDesignAfterNameOrAFile) {
  const std::string folder = temp_path("names");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/session.keys") << "<Tab>";
  struct Case {
    std::string arguments;
    std::string file;  // "" for standard output
    const char* name;
  };
  // --name wins over the file name. Otherwise the output file gives the name, less its last
  // extension, so my.oak.ifs becomes my.oak. The characters a name may not hold turn into
  // underscores one for one: "a b{c};d" becomes a_b_c__d. On standard output the keys file gives
  // the name, and "design" is used when there is none.
  const Case cases[] = {
      {"--export-ifs {F}", "tree.ifs", "tree"},
      {"--export-ifs {F}", "my.oak.ifs", "my.oak"},
      {"--export-ifs '{F}'", "a b{c};d", "a_b_c__d"},
      {"--export-ifs {F} --name Oak-1", "tree.ifs", "Oak-1"},
      {"--export-ifs - --keys-file " + folder + "/session.keys", "", "session"},
      {"--export-ifs - --keys x", "", "design"},
      {"--export-ifs - --name x", "", "x"},
  };
  // Taken by value, because the {F} in the arguments is replaced by the real path.
  for (Case c : cases) {
    const std::string path = folder + "/" + c.file;
    if (const size_t at = c.arguments.find("{F}"); at != std::string::npos) {
      c.arguments.replace(at, 3, path);
    }
    const Streams run = run_apart("designer " + c.arguments);
    EXPECT_EQ(run.status, 0) << c.arguments << run.err;
    const std::string text = c.file.empty() ? run.out : read_file(path);
    EXPECT_NE(text.find(std::string("\n") + c.name + " {\n"), std::string::npos)
        << c.arguments << "\n"
        << text;
  }
  EXPECT_TRUE(is_design_name("a"));
  for (const char* bad : {"", "a b", "a{", "}", "a;b", "a\tb", "a\x7f", "\x01"}) {
    EXPECT_FALSE(is_design_name(bad)) << bad;
  }
  std::filesystem::remove_all(folder);
}

TEST(ReplayExport, AFileCutShortIsRemovedAndSaysWhy) {
  const std::string folder = temp_path("export_short");
  std::filesystem::create_directories(folder);
  // An absolute path free of symbolic links, which the message below must repeat letter for
  // letter.
  const std::string path = std::filesystem::canonical(folder).string() + "/tree.ifs";
  // The limit of 100 bytes is far below the size of the exported tree, so the file can be created
  // but not written in full.
  const Streams result = run_limited({"designer", "--export-ifs", path}, RLIMIT_FSIZE, 100);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "replay: cannot write " + path + ": File too large\n");
  // An empty folder means that neither the partial file nor a temporary one is left.
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // /dev/full can be opened but fails when written, so this error can come no earlier than the
  // write or the close.
  const Streams full = run_apart("designer --export-ifs /dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "replay: cannot write /dev/full: No space left on device\n");
  std::filesystem::remove_all(folder);
}

TEST(ReplayExport, ScaleMakesEachPixelASquare) {
  const std::string plain = temp_path("plain.png");
  const std::string one = temp_path("one.png");
  const std::string two = temp_path("two.png");
  ASSERT_EQ(run("designer --keys D --png " + plain).status, 0);
  ASSERT_EQ(run("designer --keys D --png " + one + " --scale 1").status, 0);
  ASSERT_EQ(run("designer --keys D --scale=2 --png " + two).status, 0);
  // A scale of 1 must give the same bytes as no --scale at all.
  EXPECT_EQ(read_file(one), read_file(plain));
  Picture small;
  Picture large;
  ASSERT_TRUE(read_png(plain, small));
  ASSERT_TRUE(read_png(two, large));
  // The sizes are asserted first because the loops below read pixels by these bounds; they are
  // twice 640 x 480.
  ASSERT_EQ(large.width, 1280u);
  ASSERT_EQ(large.height, 960u);
  int differing = 0;
  for (int y = 0; y < 960; ++y) {
    // Integer division sends a square of four to one source pixel: x 6 and 7 both give 3.
    // Differences are added up so that a wrong picture gives one failure, not up to 1228800.
    for (int x = 0; x < 1280; ++x) differing += large.at(x, y) != small.at(x / 2, y / 2);
  }
  EXPECT_EQ(differing, 0);
  for (const std::string& path : {plain, one, two}) std::remove(path.c_str());
}

}  // namespace

namespace {

// replay's own round trip: the exported file opened with --design and
// exported again is the same file, and its first view the picture the
// exporting session ended with after its Draw.
TEST(ReplayExport, AnExportedFileOpensAsTheSessionLeftIt) {
  const std::string exported = temp_path("round.ifs");
  const std::string again = temp_path("again.ifs");
  const std::string ended = temp_path("ended.png");
  const std::string opened = temp_path("opened.png");
  for (const std::string keys : {"", "<Tab>*+;<Tab><Right><Ins>`<Up>", "``<Ins><Space>"}) {
    // The name is given in both runs, so that different file names cannot make the two exports
    // differ in their name line.
    const Streams first = run_apart("designer --keys '" + keys + "D<Space>' --export-ifs " +
                                    exported + " --name round --png " + ended);
    ASSERT_EQ(first.status, 0) << keys << first.err;
    // Opened without any keys, so the picture is the view that --design alone produces, with no
    // Draw asked for.
    const Streams second = run_apart("designer --design " + exported +
                                     " --name round --export-ifs " + again + " --png " + opened);
    ASSERT_EQ(second.status, 0) << keys << second.err;
    EXPECT_EQ(second.err, "") << keys;
    // Equal bytes cover the selection, menu and colour lines as well as the maps.
    EXPECT_EQ(read_file(again), read_file(exported)) << keys;
    EXPECT_EQ(read_file(opened), read_file(ended)) << keys;
  }
}

}  // namespace
