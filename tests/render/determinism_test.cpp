// The same file, settings and seed give the same picture whatever the
// number of threads; another seed gives another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/render/render_run.h"

namespace {

// The folder must already hold design.ifs. Each call writes the same out.png, so its bytes are
// returned before the next call replaces them.
std::string picture_of(const RunFolder& folder, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"design.ifs", "--size",   "320x240", "--points",
                                        "3000000",    "--output", "out.png"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const ChildRun run = run_render(folder, arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return file_text(folder / "out.png");
}

TEST(RenderThreads, GiveTheSamePictureWithOneThreadOrEight) {
  const struct {
    const char* what;
    std::string design;  // the file's text, or keys for replay to export
    // True when the design text is a key script that replay must first turn into design.ifs; false
    // when it is written to the file as it stands.
    bool exported;
  } designs[] = {
      {"the fern", file_text(SOURCE_DIR "/data/designs/fern.ifs"), false},
      {"an edited tree", "<Tab>**+<Up>", true},
  };
  for (const auto& [what, design, exported] : designs) {
    RunFolder folder;
    if (exported) {
      // Fatal, because without an exported design.ifs none of the renders below would have
      // anything to draw.
      ASSERT_EQ(
          run_replay(folder, {"designer", "--keys", design, "--export-ifs", "design.ifs"}).status,
          0);
    } else {
      folder.write("design.ifs", design);
    }
    for (const char* method : {"density", "paint"}) {
      const std::string one = picture_of(folder, {"--method", method, "--threads", "1"});
      const std::string eight = picture_of(folder, {"--method", method, "--threads", "8"});
      // Two empty results would compare equal, so the first picture must hold something before the
      // comparison means anything.
      EXPECT_FALSE(one.empty()) << what << ", " << method;
      EXPECT_EQ(one, eight) << what << ", " << method;
      // Eight threads here against one thread in the comparison below is fair, as the two have
      // just been found equal for the first seed. A picture that ignored the seed would pass the
      // equality test but fail this one.
      const std::string reseeded =
          picture_of(folder, {"--method", method, "--threads", "8", "--seed", "2"});
      EXPECT_NE(reseeded, one) << what << ", " << method;
    }
  }
}

}  // namespace
