/* The plain chaos game: one point, xorshift random numbers, one counter per pixel. */
#include "plain_chaos_game.h"

/* Moves one point from the origin through randomly chosen affine maps and counts its landings
   inside the caller's grid; the two entry points differ only in whether the increment is atomic. */
static uint32_t xorshift32(uint32_t* state) {
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  *state = x;
  return x;
}

/* Both loops in one; `shared` is a constant at each call, so each call is the plain loop. */
static inline __attribute__((always_inline)) void chaos_game(const struct PlainMaps* maps,
                                                             uint64_t points, uint32_t seed,
                                                             uint32_t width, uint32_t height,
                                                             uint32_t* counts, int shared) {
  /* Xorshift turns 0 into 0 forever, which would choose the same map at every step. */
  uint32_t state = seed ? seed : 1;
  double x = 0, y = 0;
  for (uint64_t i = 0; i < points; ++i) {
    const uint32_t r = xorshift32(&state);
    const int k = r < maps->threshold[0] ? 0 : r < maps->threshold[1] ? 1 : 2;
    /* The y update still needs the old x. */
    const double next_x = maps->a[k] * x + maps->b[k] * y + maps->e[k];
    y = maps->c[k] * x + maps->d[k] * y + maps->f[k];
    x = next_x;
    /* Tested before the casts, as converting a negative double to uint32_t is undefined; a point
       outside goes uncounted but keeps moving. */
    if (x >= 0 && x < width && y >= 0 && y < height) {
      /* At width 4, x 2.7 and y 1.2 give cell 1 * 4 + 2 = 6. */
      uint32_t* count = &counts[(uint64_t)(uint32_t)y * width + (uint32_t)x];
      if (shared) {
        __atomic_fetch_add(count, 1u, __ATOMIC_RELAXED);
      } else {
        ++*count;
      }
    }
  }
}

void plain_chaos_game(const struct PlainMaps* maps, uint64_t points, uint32_t seed, uint32_t width,
                      uint32_t height, uint32_t* counts) {
  chaos_game(maps, points, seed, width, height, counts, 0);
}

void plain_chaos_game_shared(const struct PlainMaps* maps, uint64_t points, uint32_t seed,
                             uint32_t width, uint32_t height, uint32_t* counts) {
  chaos_game(maps, points, seed, width, height, counts, 1);
}
