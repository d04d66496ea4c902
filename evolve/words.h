// Bytes handled eight at a time: genes, byte counts and the cache lines ahead of them.
#pragma once
#include <cstdint>
#include <cstring>

// The eight bytes from p on as one word, in memory order; p needs no alignment.
inline uint64_t load8(const void* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, 8);
  return word;
}

inline void store8(void* p, uint64_t word) { std::memcpy(p, &word, 8); }

// One in every byte: a word of byte counts times this holds in each byte the
// sum of that byte and all bytes below it in memory (on little-endian machines),
// so its top byte is the sum of all eight.
constexpr uint64_t every_byte = 0x0101010101010101ull;

// Cache hints for work a few items ahead; they change no result.
enum class FetchFor { read = 0, write = 1 };

template <FetchFor use>
inline void prefetch_line(const void* p) {
  __builtin_prefetch(p, static_cast<int>(use));
}

// Every cache line of the length bytes from p on.
template <FetchFor use>
inline void prefetch_bytes(const char* p, int length) {
  for (int offset = 0; offset < length; offset += 64) prefetch_line<use>(p + offset);
}
