// The density grid's arrays: zeroed storage from calloc, which for a large
// array is fresh pages from the system, zeroed only as each is first
// written, by whichever thread writes it, and never for ground that no hit
// reaches. Otherwise much like a vector of T.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <class T>
class GridArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;
  using size_type = size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  GridArray() = default;
  GridArray(std::initializer_list<T> values) { copy_from(values.begin(), values.size()); }
  GridArray(const std::vector<T>& values) { copy_from(values.data(), values.size()); }
  GridArray(const GridArray& other) { copy_from(other.data_, other.size_); }
  GridArray(GridArray&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  GridArray& operator=(GridArray other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~GridArray() { std::free(data_); }

  // size zeros, in new storage; the old is given back first.
  void assign_zeros(size_t size) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    if (size == 0) return;
    data_ = static_cast<T*>(std::calloc(size, sizeof(T)));
    if (data_ == nullptr) throw std::bad_alloc();
    size_ = size;
    ask_for_huge_pages();
  }
  void assign(size_t size, const T& value) {
    assign_zeros(size);
    if (value != T{}) std::fill(data_, data_ + size, value);
  }
  void resize(size_t size) {
    GridArray grown;
    grown.assign_zeros(size);
    if (size_ > 0) std::memcpy(grown.data_, data_, std::min(size, size_) * sizeof(T));
    *this = std::move(grown);
  }
  void clear() { assign_zeros(0); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  friend bool operator==(const GridArray& a, const GridArray& b) {
    return equal(a, b.data_, b.size_);
  }
  friend bool operator==(const GridArray& a, const std::vector<T>& b) {
    return equal(a, b.data(), b.size());
  }

 private:
  static bool equal(const GridArray& a, const T* b, size_t size) {
    return a.size_ == size && (size == 0 || std::equal(a.data_, a.data_ + size, b));
  }

  void copy_from(const T* values, size_t size) {
    assign_zeros(size);
    if (size > 0) std::memcpy(data_, values, size * sizeof(T));
  }

  // The random hits of the chaos game need far fewer address translations in huge pages.
  void ask_for_huge_pages() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data_) + huge - 1) & ~(huge - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(data_ + size_) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
  }

  T* data_ = nullptr;
  size_t size_ = 0;
};
