// Lines per second on the in-memory screen: short lines as Draw issues them,
// long lines, and lines clipped from far outside the screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "screen/memory_screen.h"

namespace {

struct Point {
  int16_t x = 0;
  int16_t y = 0;
};

uint32_t bench_state = 1;
int next_in(int low, int high) {
  bench_state = bench_state * 1103515245u + 12345u;
  return low + static_cast<int>((bench_state >> 8) % static_cast<uint32_t>(high - low + 1));
}

// A path of points, each at most reach pixels from the one before on each
// axis and kept on the screen: the end points of a polyline.
std::vector<Point> screen_path(int reach, int count) {
  std::vector<Point> path;
  int x = 320, y = 240;
  for (int k = 0; k < count; ++k) {
    x = std::min(std::max(x + next_in(-reach, reach), 0), screen_width - 1);
    y = std::min(std::max(y + next_in(-reach, reach), 0), screen_height - 1);
    path.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  return path;
}

void draw_path(benchmark::State& state, const std::vector<Point>& path) {
  mem_set_video_mode(18);
  mem_set_color(12);
  size_t k = 0;
  for (auto _ : state) {
    const Point p = path[k];
    mem_line_to(p.x, p.y);
    k = k + 1 == path.size() ? 0 : k + 1;
  }
  benchmark::DoNotOptimize(memory_screen.pixels);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_LineTwoPixels(benchmark::State& state) { draw_path(state, screen_path(1, 1 << 16)); }
void BM_LineUpToEightPixels(benchmark::State& state) { draw_path(state, screen_path(7, 1 << 16)); }

void BM_LineLong(benchmark::State& state) {
  std::vector<Point> path;
  for (int k = 0; k < 4096; ++k) {
    path.push_back({static_cast<int16_t>(next_in(0, screen_width - 1)),
                    static_cast<int16_t>(next_in(0, screen_height - 1))});
  }
  draw_path(state, path);
}

// Both ends 31000 or more pixels outside the screen, the line passing
// through a point of the screen: a walk of the whole line would take some
// 60000 steps; the visible part is a few hundred pixels.
void BM_LineClippedFromFarOutside(benchmark::State& state) {
  std::vector<Point> moves, lines;
  for (int k = 0; k < 4096; ++k) {
    const int cx = next_in(0, screen_width - 1), cy = next_in(0, screen_height - 1);
    const int along = next_in(-31000, 31000);
    const int far = k % 2 == 0 ? -31000 : 31000;
    const Point a = k % 4 < 2 ? Point{static_cast<int16_t>(far), static_cast<int16_t>(along)}
                              : Point{static_cast<int16_t>(along), static_cast<int16_t>(far)};
    moves.push_back(a);
    lines.push_back({static_cast<int16_t>(2 * cx - a.x), static_cast<int16_t>(2 * cy - a.y)});
  }
  mem_set_video_mode(18);
  mem_set_color(12);
  size_t k = 0;
  for (auto _ : state) {
    mem_move_to(moves[k].x, moves[k].y);
    mem_line_to(lines[k].x, lines[k].y);
    k = k + 1 == moves.size() ? 0 : k + 1;
  }
  benchmark::DoNotOptimize(memory_screen.pixels);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Ends near the int16 limits, the line mostly passing by the screen.
void BM_LineFarOutside(benchmark::State& state) {
  std::vector<Point> path;
  for (int k = 0; k < 4096; ++k) {
    const int16_t far = static_cast<int16_t>(next_in(32000, 32767));
    const int16_t along = static_cast<int16_t>(next_in(-32768, 32767));
    switch (k % 4) {
      case 0:
        path.push_back({static_cast<int16_t>(-far), along});
        break;
      case 1:
        path.push_back({along, far});
        break;
      case 2:
        path.push_back({far, along});
        break;
      default:
        path.push_back({along, static_cast<int16_t>(-far)});
        break;
    }
  }
  draw_path(state, path);
}

// A line of 1 or 2 pixels drawn from a given start, as Draw issues them:
// move_to then line_to.
void BM_MoveAndLineTwoPixels(benchmark::State& state) {
  const std::vector<Point> path = screen_path(1, 1 << 16);
  mem_set_video_mode(18);
  mem_set_color(12);
  size_t k = 0;
  for (auto _ : state) {
    const Point a = path[k];
    const Point b = path[k + 1];
    mem_move_to(a.x, a.y);
    mem_line_to(b.x, b.y);
    k = k + 2 >= path.size() ? 0 : k + 1;
  }
  benchmark::DoNotOptimize(memory_screen.pixels);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_LineTwoPixels);
BENCHMARK(BM_LineUpToEightPixels);
BENCHMARK(BM_MoveAndLineTwoPixels);
BENCHMARK(BM_LineLong);
BENCHMARK(BM_LineClippedFromFarOutside);
BENCHMARK(BM_LineFarOutside);
