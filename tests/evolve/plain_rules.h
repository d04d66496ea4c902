// The generation cycle's plain rules, byte by byte: the models that the tuned
// code of evolve is checked against.
#pragma once
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "evolve/population.h"

// The positions below length and below target_length at which the genes hold
// the target's letter.
inline int32_t plain_score(const char* genes, int length) {
  int32_t matches = 0;
  for (int i = 0; i < length && i < target_length; ++i) matches += genes[i] == target[i];
  return matches;
}

// Exchanges genes first to last, both included, one at a time.
inline void plain_cross(std::string& x, std::string& y, int first, int last) {
  for (auto g = static_cast<size_t>(first); g <= static_cast<size_t>(last); ++g)
    std::swap(x[g], y[g]);
}

// The indices of keys in the order of a stable sort, largest key first.
inline std::vector<int> largest_key_first(const std::vector<int16_t>& keys) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)];
  });
  return order;
}
