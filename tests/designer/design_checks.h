// What the editing-command tests share: the design as start-up leaves it,
// and the invariants every command keeps.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "designer/design.h"
#include "tests/support/program_run.h"

// The design as start-up leaves it on the 640 x 480 screen.
void start_with_default_design();

// Tests that each start from that design.
class DefaultDesignTest : public ::testing::Test {
 protected:
  void SetUp() override { start_with_default_design(); }
};

template <typename T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Checks everything a command must keep: counts and selection in range,
// matrices agreeing with parameters, the base move whole, the fixed
// settings untouched, and slots beyond the counts as they were before.
void expect_design_invariants(const Design& before);

// Runs a command, checks the invariants and returns what it wrote and drew.
CallEffect apply(void (*command)());

// The design's vertices are exactly these.
void expect_points(const std::vector<DesignPoint>& expected);
// Part slot moves to exactly (x, y).
void expect_move(int slot, float x, float y);
