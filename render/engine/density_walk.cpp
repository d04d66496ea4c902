// The moves of the chaos game, written with the compiler's vector types so that the sixteen
// streams move in as few instructions as the processor allows.
#include "render/engine/density_walk.h"

#include <cstring>

#include "render/engine/density_engine.h"
#include "render/engine/density_random.h"
#include "render/engine/density_tiles.h"

namespace density {

namespace {

// Vectors of W lanes: 4 (16 bytes) fit every x86-64 and ARM64 processor, 8 fit AVX2.
template <unsigned W>
struct Lanes;

template <>
struct Lanes<4> {
  typedef float Floats __attribute__((vector_size(16)));
  typedef uint32_t Words __attribute__((vector_size(16)));
  typedef int32_t Masks __attribute__((vector_size(16)));
};

template <>
struct Lanes<8> {
  typedef float Floats __attribute__((vector_size(32)));
  typedef uint32_t Words __attribute__((vector_size(32)));
  typedef int32_t Masks __attribute__((vector_size(32)));
};

// Vectors go in and out by reference: passed by value they would change the calling convention.
template <class Vector, class T>
[[gnu::always_inline]] inline void load(Vector& v, const T* from) {
  std::memcpy(&v, from, sizeof v);
}

// Every lane set to `value` (x - 0 is x for every float, -0 included, so nothing is computed).
template <class Vector, class T>
[[gnu::always_inline]] inline void splat(Vector& v, T value) {
  v = value - Vector{};
}

template <class Vector, class T>
[[gnu::always_inline]] inline void store(T* to, const Vector& v) {
  std::memcpy(to, &v, sizeof v);
}

// The lanes of v where take is set become those of from.
template <class Masks, class Vector, class T>
[[gnu::always_inline]] inline void take_where(const Masks& take, const T* from, Vector& v) {
  Vector taken;
  load(taken, from);
  v = take ? taken : v;
}

// The coefficients of the map each lane takes for its random word.
template <unsigned W>
struct Chosen {
  typename Lanes<W>::Floats a{}, b{}, c{}, d{}, e{}, f{};
  typename Lanes<W>::Words color{};
};

// Few maps: every lane looks at every threshold and keeps the last map whose threshold its
// word reaches (thresholds never decrease, so that is the map it falls in).
template <unsigned W, unsigned Selector>
[[gnu::always_inline]] inline void choose_by_thresholds(const WalkMaps& m,
                                                        const typename Lanes<W>::Words& r,
                                                        Chosen<W>& k) {
  using Masks = typename Lanes<W>::Masks;
  load(k.a, m.few[0].a.data());
  load(k.b, m.few[0].b.data());
  load(k.c, m.few[0].c.data());
  load(k.d, m.few[0].d.data());
  load(k.e, m.few[0].e.data());
  load(k.f, m.few[0].f.data());
  load(k.color, m.few[0].color.data());
  for (unsigned j = 1; j < Selector; ++j) {
    const WalkMaps::Repeated& map = m.few[j];
    const Masks take = r >= m.threshold[j - 1];
    take_where(take, map.a.data(), k.a);
    take_where(take, map.b.data(), k.b);
    take_where(take, map.c.data(), k.c);
    take_where(take, map.d.data(), k.d);
    take_where(take, map.e.data(), k.e);
    take_where(take, map.f.data(), k.f);
    take_where(take, map.color.data(), k.color);
  }
}

// Many maps: each lane starts from the map its word's top bits point to and steps past the
// thresholds its word reaches.
template <unsigned W>
[[gnu::always_inline]] inline void choose_by_table(const WalkMaps& m,
                                                   const typename Lanes<W>::Words& r,
                                                   Chosen<W>& k) {
  alignas(32) std::array<uint32_t, W> words;
  store(words.data(), r);
  alignas(32) std::array<float, W> a, b, c, d, e, f;
  alignas(32) std::array<uint32_t, W> color;
  for (unsigned l = 0; l < W; ++l) {
    const uint32_t word = words[l];
    unsigned map = m.first_map[word >> 20];
    while (map + 1 < m.count && word >= m.threshold[map]) ++map;
    a[l] = m.a[map];
    b[l] = m.b[map];
    c[l] = m.c[map];
    d[l] = m.d[map];
    e[l] = m.e[map];
    f[l] = m.f[map];
    color[l] = m.color[map];
  }
  load(k.a, a.data());
  load(k.b, b.data());
  load(k.c, c.data());
  load(k.d, d.data());
  load(k.e, e.data());
  load(k.f, f.data());
  load(k.color, color.data());
}

// Moves the W streams from `first` on. Each group of lanes goes through all its steps before
// the next: the chain from one point to the next is short beside the work of a step.
template <unsigned W, unsigned Selector, bool Plot>
[[gnu::always_inline]] inline void move_group(const WalkMaps& m, WalkStreams& s, unsigned first,
                                              uint32_t steps, unsigned plotting_in_last,
                                              uint32_t* tiles, uint32_t* hits) {
  using Floats = typename Lanes<W>::Floats;
  using Words = typename Lanes<W>::Words;
  using Masks = typename Lanes<W>::Masks;
  Floats x, y;
  Words color, r0, r1, r2, r3, lane;
  load(x, s.x.data() + first);
  load(y, s.y.data() + first);
  load(color, s.color.data() + first);
  load(r0, s.random[0].data() + first);
  load(r1, s.random[1].data() + first);
  load(r2, s.random[2].data() + first);
  load(r3, s.random[3].data() + first);
  for (unsigned l = 0; l < W; ++l) lane[l] = first + l;
  for (uint32_t step = 0; step < steps; ++step) {
    const Words t = r0 ^ (r0 << 11);  // xorshift128
    r0 = r1;
    r1 = r2;
    r2 = r3;
    r3 = r3 ^ (r3 >> 19) ^ t ^ (t >> 8);
    Chosen<W> k;
    if constexpr (Selector <= 8) {
      choose_by_thresholds<W, Selector>(m, r3, k);
    } else {
      choose_by_table<W>(m, r3, k);
    }
    const Floats next_x = k.a * x + k.b * y + k.e;
    const Floats next_y = k.c * x + k.d * y + k.f;
    x = next_x;
    y = next_y;
    color = (color + k.color + 1) >> 1;
    if constexpr (Plot) {
      // NaN fails every comparison, so a point that ran off to infinity never plots.
      Masks inside = (x >= 0.0f) & (x < m.width) & (y >= 0.0f) & (y < m.height);
      if (step + 1 == steps) inside &= lane < plotting_in_last;
      // Only points on the grid are converted, so every conversion is in range.
      const Words column = Words(__builtin_convertvector(inside ? x : Floats{}, Masks));
      const Words row = Words(__builtin_convertvector(inside ? y : Floats{}, Masks));
      const Words pixel = row * m.grid_width + column;
      Words outside;
      splat(outside, outside_grid);
      store(tiles + step * streams_per_chunk + first, inside ? pixel >> tile_shift : outside);
      store(hits + step * streams_per_chunk + first, (pixel & (tile_pixels - 1)) << 8 | color);
    }
  }
  store(s.x.data() + first, x);
  store(s.y.data() + first, y);
  store(s.color.data() + first, color);
  store(s.random[0].data() + first, r0);
  store(s.random[1].data() + first, r1);
  store(s.random[2].data() + first, r2);
  store(s.random[3].data() + first, r3);
}

template <unsigned W, bool Plot>
[[gnu::always_inline]] inline void move_streams(const WalkMaps& m, WalkStreams& s, uint32_t steps,
                                                unsigned plotting_in_last, uint32_t* tiles,
                                                uint32_t* hits) {
  static_assert(streams_per_chunk % W == 0);
  for (unsigned first = 0; first < streams_per_chunk; first += W) {
    switch (m.selector) {
      case 2:
        move_group<W, 2, Plot>(m, s, first, steps, plotting_in_last, tiles, hits);
        break;
      case 4:
        move_group<W, 4, Plot>(m, s, first, steps, plotting_in_last, tiles, hits);
        break;
      case 8:
        move_group<W, 8, Plot>(m, s, first, steps, plotting_in_last, tiles, hits);
        break;
      default:
        move_group<W, 256, Plot>(m, s, first, steps, plotting_in_last, tiles, hits);
        break;
    }
  }
}

// On x86-64 the moves are also built for AVX2, taken where the processor has it; both builds
// make the same single-precision operations in the same order, hence the same points.
#if defined(__x86_64__) && defined(__GNUC__)
#define DENSITY_AVX2 1
template <bool Plot>
__attribute__((target("avx2"))) void move_streams_avx2(const WalkMaps& m, WalkStreams& s,
                                                       uint32_t steps, unsigned plotting_in_last,
                                                       uint32_t* tiles, uint32_t* hits) {
  move_streams<8, Plot>(m, s, steps, plotting_in_last, tiles, hits);
}

bool has_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}
#endif

template <bool Plot>
void move(const WalkMaps& m, WalkStreams& s, uint32_t steps, unsigned plotting_in_last,
          uint32_t* tiles, uint32_t* hits) {
#ifdef DENSITY_AVX2
  if (has_avx2()) return move_streams_avx2<Plot>(m, s, steps, plotting_in_last, tiles, hits);
#endif
  move_streams<4, Plot>(m, s, steps, plotting_in_last, tiles, hits);
}

}  // namespace

WalkMaps prepare_walk_maps(const std::vector<DensityMap>& maps, uint32_t width, uint32_t height) {
  WalkMaps m;
  m.count = static_cast<unsigned>(maps.size());
  m.selector = m.count <= 2 ? 2 : m.count <= 4 ? 4 : m.count <= 8 ? 8 : 256;
  for (unsigned i = 0; i < 256; ++i) {
    const DensityMap& map = maps[i < m.count ? i : m.count - 1];
    m.a[i] = walk_float(map.a);
    m.b[i] = walk_float(map.b);
    m.c[i] = walk_float(map.c);
    m.d[i] = walk_float(map.d);
    m.e[i] = walk_float(map.e);
    m.f[i] = walk_float(map.f);
    m.color[i] = map.color;
    m.threshold[i] = i + 1 < m.count ? map.threshold : 0xFFFFFFFFu;
  }
  for (unsigned i = 0; i < m.few.size(); ++i) {
    m.few[i].a.fill(m.a[i]);
    m.few[i].b.fill(m.b[i]);
    m.few[i].c.fill(m.c[i]);
    m.few[i].d.fill(m.d[i]);
    m.few[i].e.fill(m.e[i]);
    m.few[i].f.fill(m.f[i]);
    m.few[i].color.fill(m.color[i]);
  }
  for (uint32_t top = 0; top < m.first_map.size(); ++top) {
    const uint32_t word = top << 20;
    unsigned map = 0;
    while (map + 1 < m.count && word >= m.threshold[map]) ++map;
    m.first_map[top] = static_cast<uint8_t>(map);
  }
  m.width = static_cast<float>(width);
  m.height = static_cast<float>(height);
  m.grid_width = width;
  return m;
}

void start_streams(const WalkMaps& maps, uint64_t seed, uint64_t chunk, WalkStreams& streams) {
  for (uint32_t l = 0; l < streams_per_chunk; ++l) {
    const std::array<uint32_t, 4> words = stream_state(seed, chunk, l);
    for (unsigned w = 0; w < 4; ++w) streams.random[w][l] = words[w];
    streams.x[l] = maps.start_x;
    streams.y[l] = maps.start_y;
    streams.color[l] = maps.color[0];
  }
  move<false>(maps, streams, walk_warm_up_moves, 0, nullptr, nullptr);
}

void walk(const WalkMaps& maps, WalkStreams& streams, uint32_t steps, unsigned plotting_in_last,
          uint32_t* tiles, uint32_t* hits) {
  move<true>(maps, streams, steps, plotting_in_last, tiles, hits);
}

}  // namespace density
