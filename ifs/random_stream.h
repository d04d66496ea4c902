// splitmix64, the one generator behind render's random streams: the chaos-game
// passes draw from it, and the density engine seeds its xorshift lanes with it.
#pragma once
#include <cstdint>

// A stream of well-mixed 64-bit numbers from any 64-bit start.
struct RandomStream {
  static constexpr uint64_t step = 0x9e3779b97f4a7c15u;
  uint64_t state = 0;

  uint64_t next() {
    uint64_t z = (state += step);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  // As if next() had been called draws times.
  void skip(uint64_t draws) { state += draws * step; }
};
