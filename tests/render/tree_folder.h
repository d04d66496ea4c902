// A test's folder holding the designer's built-in tree as tree.ifs, exported by replay.
#pragma once
#include <gtest/gtest.h>

#include "tests/render/render_run.h"

class TreeFolder : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_replay(folder, {"designer", "--export-ifs", "tree.ifs"}).status, 0);
  }
  RunFolder folder;
};
