// Small pictures of the built-in tree and the fern, by both methods, compared
// pixel for pixel with the ones kept in golden/ (written again by
// scripts/regenerate-goldens.sh, from the file names alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/picture_file.h"
#include "tests/render/render_run.h"

namespace {

// "" when both hold the same pixels; else the size or the first pixel that differs.
std::string difference(const std::string& path, const std::string& golden_path) {
  RgbaPicture picture, golden;
  if (!read_picture(golden_path, golden)) return "the golden picture cannot be read";
  if (!read_picture(path, picture)) return "the picture cannot be read";
  if (picture.width != golden.width || picture.height != golden.height) {
    return "size " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
           ", golden " + std::to_string(golden.width) + "x" + std::to_string(golden.height);
  }
  for (size_t i = 0; i < picture.rgba.size(); ++i) {
    if (picture.rgba[i] == golden.rgba[i]) continue;
    const size_t pixel = i / 4;
    return "pixel (" + std::to_string(pixel % picture.width) + ", " +
           std::to_string(pixel / picture.width) + ") differs";
  }
  return "";
}

// The design files: the tree as replay exports the designer's built-in
// design, the fern as it is kept in data/designs.
void write_design(const RunFolder& folder, const std::string& design) {
  if (design == "tree") {
    const ChildRun replay =
        run_replay(folder, {"designer", "--keys", "", "--export-ifs", "tree.ifs"});
    ASSERT_EQ(replay.status, 0) << replay.err;
  } else {
    folder.write(design + ".ifs", file_text(SOURCE_DIR "/data/designs/" + design + ".ifs"));
  }
}

TEST(RenderGoldens, PicturesOfTheTreeAndTheFernStayAsKept) {
  // golden/DESIGN_METHOD_SIZE_POINTS.png, rendered with two threads.
  const struct {
    const char* design;
    const char* method;
    const char* size;
    const char* points;
  } cases[] = {
      {"tree", "density", "64x48", "20000"},
      {"tree", "paint", "160x120", "100000"},
      {"fern", "density", "160x120", "100000"},
      {"fern", "paint", "64x48", "20000"},
  };
  for (const auto& [design, method, size, points] : cases) {
    const std::string name =
        std::string(design) + "_" + method + "_" + size + "_" + points + ".png";
    RunFolder folder;
    write_design(folder, design);
    const ChildRun render =
        run_render(folder, {std::string(design) + ".ifs", "--method", method, "--size", size,
                            "--points", points, "--threads", "2", "--output", "picture.png"});
    ASSERT_EQ(render.status, 0) << name << ": " << render.err;
    EXPECT_EQ(difference(folder / "picture.png", SOURCE_DIR "/tests/render/golden/" + name), "")
        << name;
  }
}

}  // namespace
