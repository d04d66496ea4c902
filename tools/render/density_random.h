// The random streams of the density engine: one xorshift128 generator per point stream, seeded
// from the job's seed, the chunk and the stream through splitmix64.
#pragma once

#include <array>
#include <cstdint>

namespace density {

// splitmix64: advances the state and returns the next well-mixed value.
inline uint64_t splitmix64(uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The four words of stream `stream` of chunk `chunk`; never all zero.
inline std::array<uint32_t, 4> stream_state(uint64_t seed, uint64_t chunk, uint32_t stream) {
  uint64_t state = seed;
  state = splitmix64(state) ^ chunk;
  state = splitmix64(state) ^ stream;
  const uint64_t low = splitmix64(state);
  const uint64_t high = splitmix64(state);
  std::array<uint32_t, 4> words = {static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32),
                                   static_cast<uint32_t>(high), static_cast<uint32_t>(high >> 32)};
  if ((low | high) == 0) words[0] = 1;  // xorshift stays at zero forever
  return words;
}

}  // namespace density
