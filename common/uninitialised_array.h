// An array of n values left as they come, for buffers written before they
// are read: no pass zeroes them first. (std::make_unique_for_overwrite is
// missing from the page build's C++ library.)
#pragma once
#include <cstddef>
#include <memory>

template <typename T>
std::unique_ptr<T[]> uninitialised_array(size_t n) {
  return std::unique_ptr<T[]>(new T[n]);
}
