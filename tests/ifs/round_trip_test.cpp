// A design the designer exported comes back exactly: export, open, export
// gives the same file byte for byte, and the first editing view is the one
// the exporting session showed after its last picture.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "designer/design.h"
#include "designer/designer.h"
#include "designer/program.h"
#include "ifs/design_file_open.h"
#include "ifs/ifs_writer.h"
#include "screen/memory_screen.h"
#include "tests/support/program_run.h"
#include "tests/support/reset_designer.h"

namespace {

// What a session leaves: its design as a file and its screen.
struct Ending {
  std::string file;
  std::vector<uint8_t> screen;
  std::vector<uint8_t> palette;
};

Ending ending() {
  Ending e;
  e.file = design_to_ifs(design, "edited", menu_row);
  const auto* pixels = &memory_screen.pixels[0][0];
  e.screen.assign(pixels, pixels + sizeof memory_screen.pixels);
  for (const Rgb6& entry : memory_screen.palette) {
    e.palette.insert(e.palette.end(), {entry.red, entry.green, entry.blue});
  }
  return e;
}

// The session of keys, then a Draw and the key that ends it.
Ending session(const std::string& keys) {
  reset_designer();
  run_program(designer_main, keys + "D<Space>");
  return ending();
}

// The exported file opened, with no keys.
Ending reopened(const std::string& file) {
  reset_designer();
  OpenedFile opened;
  EXPECT_EQ(open_design_text(file, "edited.ifs", nullptr, opened), "");
  start_with(opened.opened);
  EXPECT_TRUE(opened.notes.empty());
  run_program(designer_main, "");
  return ending();
}

// Whether the session's design could be exported (one with no parts cannot).
bool expect_round_trip(const std::string& keys) {
  const Ending first = session(keys);
  if (first.file.empty()) return false;
  const Ending second = reopened(first.file);
  EXPECT_EQ(second.file, first.file) << keys;
  EXPECT_TRUE(second.screen == first.screen) << keys << ": the editing views differ";
  EXPECT_EQ(second.palette, first.palette) << keys;
  return true;
}

TEST(IfsRoundTrip, TheBuiltInTreeComesBackExactly) { EXPECT_TRUE(expect_round_trip("")); }

TEST(IfsRoundTrip, EditedDesignsComeBackExactly) {
  // Every editing key, the menu cursor's among them; no Enter (it would run
  // a row's command, Quit among them).
  const char* const keys[] = {"*", "/",     "+",     "-",      ";",       "'",
                              "[", "]",     "<Up>",  "<Down>", "<Left>",  "<Right>",
                              "`", "<Tab>", "<Ins>", "<Del>",  "<Space>", "<Backspace>"};
  std::mt19937 random(24);
  int exported = 0;
  for (int run = 0; run < 40; ++run) {
    std::string script;
    const int length = 5 + static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) script += keys[random() % std::size(keys)];
    exported += expect_round_trip(script) ? 1 : 0;
  }
  EXPECT_GT(exported, 30);
}

// A design selected part by part and in point mode keeps its selection.
TEST(IfsRoundTrip, TheSelectionAndMenuRowComeBack) {
  for (const char* keys : {"<Tab><Tab>", "``", "<Tab>*<Space><Space>", "<Ins><Tab>"}) {
    const Ending first = session(keys);
    const int16_t part = design.current_part, point = design.current_point;
    const int16_t mode = design.point_mode, row = menu_row;
    reopened(first.file);
    EXPECT_EQ(design.current_part, part) << keys;
    EXPECT_EQ(design.current_point, point) << keys;
    EXPECT_EQ(design.point_mode, mode) << keys;
    EXPECT_EQ(menu_row, row) << keys;
  }
}

// A file from before the sizes and spins were written: the matrices give
// them, as near as floats allow.
TEST(IfsRoundTrip, AnOlderExportOpensFromItsMatrices) {
  const Ending first = session("<Tab>*+;<Tab>[");
  std::string older;
  size_t start = 0;
  while (start < first.file.size()) {
    const size_t end = first.file.find('\n', start) + 1;
    const std::string line = first.file.substr(start, end - start);
    if (!line.starts_with("; arboria part ") && !line.starts_with("; arboria selected") &&
        !line.starts_with("; arboria menu")) {
      older += line;
    }
    start = end;
  }
  const Design exported = design;
  reopened(older);
  for (int slot = 0; slot <= exported.part_count; ++slot) {
    EXPECT_NEAR(design.matrices[slot].a, exported.matrices[slot].a, 1e-6) << slot;
    EXPECT_NEAR(design.matrices[slot].b, exported.matrices[slot].b, 1e-6) << slot;
    EXPECT_NEAR(design.matrices[slot].c, exported.matrices[slot].c, 1e-6) << slot;
    EXPECT_NEAR(design.matrices[slot].d, exported.matrices[slot].d, 1e-6) << slot;
    EXPECT_EQ(design.parts[slot].move_x, exported.parts[slot].move_x) << slot;
  }
}

}  // namespace
