// Every design of the gallery opens in the designer, draws and paints, its
// parts carrying the file's matrices, and fills the editing area upright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "designer/design.h"
#include "designer/designer.h"
#include "ifs/design_file.h"
#include "ifs/design_file_open.h"
#include "ifs/ifs_reader.h"
#include "screen/memory_screen.h"
#include "tests/support/program_run.h"
#include "tests/support/reset_designer.h"
#include "tests/support/trace_lines.h"

namespace {

std::vector<std::string> gallery() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(DESIGNS_DIR)) {
    if (entry.path().extension() == ".ifs") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

IfsDesign only_design(const std::string& path) {
  DesignFile file;
  EXPECT_EQ(read_design_file(path.c_str(), file), "");
  std::vector<IfsDesign> designs;
  IfsError error;
  EXPECT_TRUE(read_ifs(file.text, designs, error)) << path << ": " << error.message;
  EXPECT_EQ(designs.size(), 1u) << path;
  return designs.empty() ? IfsDesign{} : designs.front();
}

// The designer started with the file's design and the keys of script.
ProgramRun run_opened(const std::string& path, const std::string& script) {
  reset_designer();
  OpenedFile opened;
  EXPECT_EQ(open_design_file(path, nullptr, opened), "");
  start_with(opened.opened);
  return run_program(designer_main, script);
}

size_t count_from(const Trace& trace, size_t begin, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(trace.begin() + static_cast<std::ptrdiff_t>(begin), trace.end(),
                    [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(Gallery, HoldsADozenClassicDesignsEachNamingItsSource) {
  const std::vector<std::string> paths = gallery();
  EXPECT_EQ(paths.size(), 12u);
  for (const std::string& path : paths) {
    DesignFile file;
    ASSERT_EQ(read_design_file(path.c_str(), file), "");
    EXPECT_TRUE(file.text.starts_with("; ")) << path;
    EXPECT_NE(file.text.find("(1"), std::string::npos) << path << ": a year of publication";
    EXPECT_EQ(only_design(path).name, std::filesystem::path(path).stem().string());
  }
}

// The design's coordinates are the file's turned upright (y down on the
// screen), so each part's matrix is the file's (a, -b, -c, d), up to the
// rounding of its sizes and spins to floats; an axis of no length keeps
// the smallest size.
TEST(Gallery, EachPartCarriesItsMapsMatrix) {
  for (const std::string& path : gallery()) {
    const IfsDesign file = only_design(path);
    run_opened(path, "");
    ASSERT_EQ(design.part_count, static_cast<int16_t>(file.maps.size())) << path;
    for (size_t i = 0; i < file.maps.size(); ++i) {
      const auto& [a, b, c, d, e, f] = file.maps[i].coefficients;
      const PartMatrix& m = design.matrices[i + 1];
      const double tolerance = 4e-7;
      const double x_floor = a == 0 && c == 0 ? size_floor : 0;
      const double y_floor = b == 0 && d == 0 ? size_floor : 0;
      const std::string where = path + " map " + std::to_string(i + 1);
      EXPECT_NEAR(m.a, a, tolerance + x_floor) << where;
      EXPECT_NEAR(m.b, -b, tolerance + y_floor) << where;
      EXPECT_NEAR(m.c, -c, tolerance + x_floor) << where;
      EXPECT_NEAR(m.d, d, tolerance + y_floor) << where;
    }
    const PartMatrix& base = design.matrices[0];
    EXPECT_EQ(base.a, 1.0f);
    EXPECT_EQ(base.b, 0.0f);
    EXPECT_EQ(base.d, 1.0f);
  }
}

TEST(Gallery, EachDesignDrawsAndPaintsInsideTheEditingArea) {
  for (const std::string& path : gallery()) {
    const ProgramRun draw = run_opened(path, "D");
    const size_t key = find_line(draw.trace, "get_key 68");
    ASSERT_LT(key, draw.trace.size()) << path;
    EXPECT_GT(count_from(draw.trace, key, "line_to"), 200u) << path;  // 2^5 copies at least

    const ProgramRun paint = run_opened(path, "P");
    EXPECT_EQ(count_from(paint.trace, find_line(paint.trace, "get_key 80"), "set_pixel"), 9999u)
        << path;
    // Painted pixels: all within the editing area's margin, spanning most of its width or height.
    int left = screen_width, right = -1, top = screen_height, bottom = -1;
    for (int y = 0; y < screen_height; ++y) {
      for (int x = 0; x < screen_width; ++x) {
        if (memory_screen.pixels[y][x] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_GE(left, 18) << path;
    EXPECT_LE(right, 512 - 18) << path;
    EXPECT_GE(top, 18) << path;
    EXPECT_LE(bottom, 480 - 18) << path;
    EXPECT_TRUE(right - left > 400 || bottom - top > 380)
        << path << ": " << left << "-" << right << " x " << top << "-" << bottom;
  }
}

// The fern stands upright: its stem (map 1 squashes everything onto its foot,
// the origin of the file) is at the bottom of the picture.
TEST(Gallery, TheFernStandsOnItsStem) {
  run_opened(std::string(DESIGNS_DIR) + "/fern.ifs", "");
  const DesignPoint foot = part_map(1, 0, 0);
  const DesignPoint top = part_map(2, 0, 0);  // the tip leans on map 2's move
  EXPECT_GT(foot.y, top.y);                   // y grows downward on the screen
  EXPECT_GT(design_to_screen(foot.x, foot.y).y, 400);
}

}  // namespace
