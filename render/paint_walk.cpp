// The moves written with the compiler's vector types, eight lanes of doubles in two vectors of
// four: with AVX-512 and AVX2 a vector of four is one register, otherwise two. Each lane draws its
// own splitmix64 stream as RandomStream does, chooses its map as choose_map does and moves and
// places its point as AffineMap::apply does, so the lanes' points are those of the chunks walked
// one at a time.
#include "render/paint_walk.h"

#include <cstring>

#include "designer/paint.h"

namespace paint {

namespace {

// Four lanes a vector: compared with AVX-512's full width, the comparisons stay in vectors.
constexpr unsigned vector_lanes = 4;
constexpr unsigned groups = walk_lanes / vector_lanes;  // moved step by step together
typedef double Doubles __attribute__((vector_size(8 * vector_lanes)));
typedef uint64_t Words __attribute__((vector_size(8 * vector_lanes)));
typedef int64_t Masks __attribute__((vector_size(8 * vector_lanes)));
typedef int32_t Ints __attribute__((vector_size(4 * vector_lanes)));
typedef uint32_t Words32 __attribute__((vector_size(4 * vector_lanes)));

// Vectors go in and out by reference: passed by value they would change the calling convention.
template <class Vector, class T>
[[gnu::always_inline]] inline void load(Vector& v, const T* from) {
  std::memcpy(&v, from, sizeof v);
}

template <class Vector, class T>
[[gnu::always_inline]] inline void store(T* to, const Vector& v) {
  std::memcpy(to, &v, sizeof v);
}

// Every lane set to value (x - 0 is x for every double, -0 included).
template <class Vector, class T>
[[gnu::always_inline]] inline void splat(Vector& v, T value) {
  v = value - Vector{};
}

struct Chosen {
  Words k;
  Doubles a, b, c, d, e, f;
};

// Few maps (up to Selector): from the last map down, each lane takes map j where its word is
// below j's threshold, which leaves the first such map, as choose_map finds it. Thresholds past
// the maps are 0, which no word is below.
template <unsigned Selector>
[[gnu::always_inline]] inline void choose_by_thresholds(const WalkPlan& p, const Words& word,
                                                        Chosen& m) {
  const unsigned last = p.count - 1;
  splat(m.k, uint64_t{last});
  splat(m.a, p.a[last]);
  splat(m.b, p.b[last]);
  splat(m.c, p.c[last]);
  splat(m.d, p.d[last]);
  splat(m.e, p.e[last]);
  splat(m.f, p.f[last]);
  for (unsigned j = Selector - 1; j-- > 0;) {
    const Masks take = word < uint64_t{p.threshold[j]};
    Words k;
    Doubles a, b, c, d, e, f;
    splat(k, uint64_t{j});
    splat(a, p.a[j]);
    splat(b, p.b[j]);
    splat(c, p.c[j]);
    splat(d, p.d[j]);
    splat(e, p.e[j]);
    splat(f, p.f[j]);
    m.k = take ? k : m.k;
    m.a = take ? a : m.a;
    m.b = take ? b : m.b;
    m.c = take ? c : m.c;
    m.d = take ? d : m.d;
    m.e = take ? e : m.e;
    m.f = take ? f : m.f;
  }
}

// Many maps: each lane looks its map up as choose_map does.
[[gnu::always_inline]] inline void choose_one_by_one(const WalkPlan& p, const Words& word,
                                                     Chosen& m) {
  for (unsigned l = 0; l < vector_lanes; ++l) {
    unsigned k = 0;
    while (k + 1 < p.count && word[l] >= p.threshold[k]) ++k;
    m.k[l] = k;
    m.a[l] = p.a[k];
    m.b[l] = p.b[k];
    m.c[l] = p.c[k];
    m.d[l] = p.d[k];
    m.e[l] = p.e[k];
    m.f[l] = p.f[k];
  }
}

// OneLevel: every point takes the colour of its own map, so the maps before do not matter.
template <unsigned Selector, bool Plot, bool OneLevel>
[[gnu::always_inline]] inline void move(const WalkPlan& p, WalkLanes& lanes, unsigned steps,
                                        uint32_t* pixels, uint32_t* codes) {
  Words random[groups];
  Doubles x[groups], y[groups];
  Words recent[ifs_color_levels][groups];
  for (unsigned g = 0; g < groups; ++g) {
    const unsigned first = g * vector_lanes;
    load(random[g], lanes.random.data() + first);
    load(x[g], lanes.x.data() + first);
    load(y[g], lanes.y.data() + first);
    for (unsigned i = 0; i < ifs_color_levels; ++i)
      load(recent[i][g], lanes.recent[i].data() + first);
  }
  Doubles width, height;
  splat(width, p.width);
  splat(height, p.height);
  for (unsigned step = 0; step < steps; ++step) {
#pragma GCC unroll 2
    for (unsigned g = 0; g < groups; ++g) {
      Words z = (random[g] += 0x9e3779b97f4a7c15u);
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
      const Words r = z ^ (z >> 31);
      Chosen m{};
      if constexpr (Selector <= 8) {
        choose_by_thresholds<Selector>(p, r >> 32, m);
      } else {
        choose_one_by_one(p, r >> 32, m);
      }
      const Doubles next_x = m.a * x[g] + m.b * y[g] + m.e;
      y[g] = m.c * x[g] + m.d * y[g] + m.f;
      x[g] = next_x;
      if constexpr (!OneLevel) {
#pragma GCC unroll 8
        for (unsigned i = ifs_color_levels - 1; i > 0; --i) recent[i][g] = recent[i - 1][g];
        recent[0][g] = m.k;
      }
      if constexpr (Plot) {
        Words level{}, earlier = m.k;
        if constexpr (!OneLevel) {
          level = ((r & 0xffffffffu) * p.levels) >> 32;
#pragma GCC unroll 8
          for (unsigned i = 1; i < ifs_color_levels; ++i) {
            earlier = level == i ? recent[i][g] : earlier;
          }
        }
        const Doubles at_x = p.view.a * x[g] + p.view.b * y[g] + p.view.e;
        const Doubles at_y = p.view.c * x[g] + p.view.d * y[g] + p.view.f;
        // Written so that NaN fails too; only points on the picture are converted.
        const Masks inside = (at_x >= 0) & (at_x < width) & (at_y >= 0) & (at_y < height);
        const auto column = Words32(__builtin_convertvector(inside ? at_x : Doubles{}, Ints));
        const auto row = Words32(__builtin_convertvector(inside ? at_y : Doubles{}, Ints));
        const Words code = inside ? ((earlier << 3) | level) + 1 : Words{};
        const unsigned at = step * walk_lanes + g * vector_lanes;
        store(pixels + at, row * p.picture_width + column);
        store(codes + at, __builtin_convertvector(code, Words32));
      }
    }
  }
  for (unsigned g = 0; g < groups; ++g) {
    const unsigned first = g * vector_lanes;
    store(lanes.random.data() + first, random[g]);
    store(lanes.x.data() + first, x[g]);
    store(lanes.y.data() + first, y[g]);
    for (unsigned i = 0; i < ifs_color_levels; ++i)
      store(lanes.recent[i].data() + first, recent[i][g]);
  }
}

template <bool OneLevel>
[[gnu::always_inline]] inline void plot_lanes(const WalkPlan& p, WalkLanes& lanes, unsigned steps,
                                              uint32_t* pixels, uint32_t* codes) {
  switch (p.count) {
    case 1:
      return move<1, true, OneLevel>(p, lanes, steps, pixels, codes);
    case 2:
      return move<2, true, OneLevel>(p, lanes, steps, pixels, codes);
    case 3:
      return move<3, true, OneLevel>(p, lanes, steps, pixels, codes);
    case 4:
      return move<4, true, OneLevel>(p, lanes, steps, pixels, codes);
    default:
      if (p.count <= 8) return move<8, true, OneLevel>(p, lanes, steps, pixels, codes);
      return move<max_ifs_maps, true, OneLevel>(p, lanes, steps, pixels, codes);
  }
}

// The warm-up's few moves are made by the one build for any maps.
template <bool Plot>
[[gnu::always_inline]] inline void move_lanes(const WalkPlan& p, WalkLanes& lanes, unsigned steps,
                                              uint32_t* pixels, uint32_t* codes) {
  if constexpr (!Plot) {
    move<max_ifs_maps, false, false>(p, lanes, steps, pixels, codes);
  } else if (p.levels == 1) {
    plot_lanes<true>(p, lanes, steps, pixels, codes);
  } else {
    plot_lanes<false>(p, lanes, steps, pixels, codes);
  }
}

// On x86-64 the moves are also built for AVX-512 and AVX2, taken where the processor has them;
// every build makes the same double-precision operations in the same order.
#if defined(__x86_64__) && defined(__GNUC__)
#define PAINT_WIDE_VECTORS 1
template <bool Plot>
__attribute__((target("avx2,avx512f,avx512dq,avx512vl"))) void move_avx512(
    const WalkPlan& p, WalkLanes& lanes, unsigned steps, uint32_t* pixels, uint32_t* codes) {
  move_lanes<Plot>(p, lanes, steps, pixels, codes);
}

template <bool Plot>
__attribute__((target("avx2"))) void move_avx2(const WalkPlan& p, WalkLanes& lanes, unsigned steps,
                                               uint32_t* pixels, uint32_t* codes) {
  move_lanes<Plot>(p, lanes, steps, pixels, codes);
}

#endif

template <bool Plot>
void move_with(WalkBuild build, const WalkPlan& p, WalkLanes& lanes, unsigned steps,
               uint32_t* pixels, uint32_t* codes) {
  switch (build) {
#ifdef PAINT_WIDE_VECTORS
    case WalkBuild::avx512:
      return move_avx512<Plot>(p, lanes, steps, pixels, codes);
    case WalkBuild::avx2:
      return move_avx2<Plot>(p, lanes, steps, pixels, codes);
#endif
    default:
      return move_lanes<Plot>(p, lanes, steps, pixels, codes);
  }
}

}  // namespace

WalkPlan prepare_walk_plan(const ChaosMaps& chaos, const PaintColors& colors, const View& view,
                           uint32_t width, uint32_t height) {
  WalkPlan p;
  p.count = static_cast<unsigned>(chaos.maps.size());
  for (unsigned k = 0; k < p.count; ++k) {
    const AffineMap& map = chaos.maps[k];
    p.a[k] = map.a;
    p.b[k] = map.b;
    p.c[k] = map.c;
    p.d[k] = map.d;
    p.e[k] = map.e;
    p.f[k] = map.f;
    // The last map takes whatever the others leave.
    p.threshold[k] = k + 1 < p.count ? chaos.thresholds[k] : 0;
  }
  p.view = view;
  p.width = width;
  p.height = height;
  p.picture_width = width;
  p.levels = static_cast<uint32_t>(colors.level_count);
  p.start = start_point(chaos);
  p.color_of_code.assign(size_t{p.count} * 8 + 1, 0);
  for (unsigned k = 0; k < p.count; ++k) {
    const auto& row = colors.levels[chaos.source[k]];
    for (uint32_t level = 0; level < p.levels; ++level) {
      const uint32_t column = paint_color_column(level);
      if (column < row.size()) p.color_of_code[(k << 3 | level) + 1] = row[column];
    }
  }
  return p;
}

std::vector<WalkBuild> walk_builds() {
  std::vector<WalkBuild> builds = {WalkBuild::portable};
#ifdef PAINT_WIDE_VECTORS
  if (__builtin_cpu_supports("avx2")) builds.push_back(WalkBuild::avx2);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl")) {
    builds.push_back(WalkBuild::avx512);
  }
#endif
  return builds;
}

WalkBuild widest_walk_build() {
  static const WalkBuild widest = walk_builds().back();
  return widest;
}

void start_lanes(const WalkPlan& plan, uint64_t seed, uint64_t first, WalkLanes& lanes,
                 WalkBuild build) {
  for (unsigned l = 0; l < walk_lanes; ++l) {
    lanes.random[l] = random_stream(seed, first + l).state;
    lanes.x[l] = plan.start.x;
    lanes.y[l] = plan.start.y;
  }
  move_with<false>(build, plan, lanes, warm_up_moves, nullptr, nullptr);
}

void walk(const WalkPlan& plan, WalkLanes& lanes, uint32_t* pixels, uint32_t* codes,
          WalkBuild build) {
  move_with<true>(build, plan, lanes, walk_steps, pixels, codes);
}

}  // namespace paint
