// The random streams of the density engine: one xorshift128 generator per point stream, seeded
// from the job's seed, the chunk and the stream through splitmix64.
#pragma once

#include <array>
#include <cstdint>

#include "ifs/random_stream.h"

namespace density {

// The four words of stream `stream` of chunk `chunk`; never all zero.
inline std::array<uint32_t, 4> stream_state(uint64_t seed, uint64_t chunk, uint32_t stream) {
  RandomStream of_seed{seed};
  RandomStream of_chunk{of_seed.next() ^ chunk};
  RandomStream of_stream{of_chunk.next() ^ stream};
  const uint64_t low = of_stream.next();
  const uint64_t high = of_stream.next();
  std::array<uint32_t, 4> words = {static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32),
                                   static_cast<uint32_t>(high), static_cast<uint32_t>(high >> 32)};
  if ((low | high) == 0) words[0] = 1;  // xorshift stays at zero forever
  return words;
}

}  // namespace density
