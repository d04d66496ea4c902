/* The chaos game as anyone would first write it: the yardstick of the density engine. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Three maps in grid pixel units, x' = a x + b y + e, y' = c x + d y + f; map k is taken for
   a random r below threshold[k] (and the last for every r from threshold[1] on). */
struct PlainMaps {
  double a[3], b[3], c[3], d[3], e[3], f[3];
  uint32_t threshold[2];
};

/* One point moved `points` times, each landing counted in counts[y * width + x]. */
void plain_chaos_game(const struct PlainMaps* maps, uint64_t points, uint32_t seed, uint32_t width,
                      uint32_t height, uint32_t* counts);

/* The same into a counter array that other threads count into too, with atomic increments. */
void plain_chaos_game_shared(const struct PlainMaps* maps, uint64_t points, uint32_t seed,
                             uint32_t width, uint32_t height, uint32_t* counts);

#ifdef __cplusplus
}
#endif
