// How fast generations run, what GO costs beside the lines it prints, and
// what the statistics rows of --stats add to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "common/rand.h"
#include "evolve/commands.h"
#include "evolve/generation.h"
#include "evolve/population.h"
#include "evolve/statistics.h"
#include "evolve/variables.h"

namespace {

// Points a file descriptor somewhere else for as long as it lives.
class Redirect {
 public:
  Redirect(int fd, int destination) : fd_(fd), saved_(dup(fd)) {
    std::fflush(nullptr);
    std::cout.flush();
    dup2(destination, fd_);
  }
  ~Redirect() {
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;

 private:
  int fd_ = -1;
  int saved_ = -1;
};

void build(int16_t pop, int16_t len) {
  const int null = open("/dev/null", O_WRONLY);
  Redirect quiet(2, null);  // the rebuild's warning
  POP = pop;
  LEN = len;
  LOWA = 65;
  HIA = 90;
  MU = 1000;
  common::srand(1);
  rebuildpop();
  close(null);
}

// Where GO's lines go: 0 /dev/null, 1 a pipe, 2 a terminal (a pseudo-terminal
// without anyone drawing it); another thread drains pipe and terminal.
class Sink {
 public:
  explicit Sink(int64_t kind) {
    if (kind == 0) {
      fd_ = open("/dev/null", O_WRONLY);
      return;
    }
    int ends[2] = {-1, -1};  // reading end, writing end
    if (kind == 1 && pipe(ends) != 0) return;
    if (kind == 2 && openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr) != 0) return;
    fd_ = ends[1];
    reader_ = std::thread([fd = ends[0]] {
      char chunk[65536];
      while (read(fd, chunk, sizeof chunk) > 0) {
      }
      close(fd);
    });
  }
  ~Sink() {
    close(fd_);
    if (reader_.joinable()) reader_.join();
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::thread reader_;
};

// GO one generation at a time, its line going nowhere.
void BM_go(benchmark::State& state) {
  build(static_cast<int16_t>(state.range(0)), static_cast<int16_t>(state.range(1)));
  Sink sink(0);
  Redirect out(1, sink.fd());
  for (auto _ : state) exego("1");
  state.SetItemsProcessed(state.iterations());  // items: generations
  state.SetBytesProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_go)
    ->ArgNames({"POP", "LEN"})
    ->Args({100, 10})
    ->Args({1000, 100})
    ->Args({10000, 1000})
    ->Unit(benchmark::kMicrosecond);

constexpr int go_count = 30000;

void BM_go_30000(benchmark::State& state) {
  build(100, 10);
  Sink sink(state.range(0));
  char count[] = "30000";
  for (auto _ : state) {
    Redirect out(1, sink.fd());
    exego(count);
  }
  state.SetItemsProcessed(state.iterations() * go_count);
}

// The same lines with the same flushes and nothing else.
void BM_print_30000(benchmark::State& state) {
  Sink sink(state.range(0));
  for (auto _ : state) {
    Redirect out(1, sink.fd());
    for (int g = 0; g < go_count; ++g) {
      std::printf("Generation %d\n", static_cast<int16_t>(g));
      std::fflush(stdout);
    }
  }
  state.SetItemsProcessed(state.iterations() * go_count);
}
BENCHMARK(BM_go_30000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_print_30000)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// --stats: the rows go to /dev/null, so that what is timed is working out and
// writing them, not the disk. Opened once; statistics_open turns them on and off.
class StatisticsOn {
 public:
  StatisticsOn() {
    static const bool opened = open_statistics("/dev/null", 1) == nullptr;
    statistics_open = opened;
  }
  ~StatisticsOn() { statistics_open = false; }
  StatisticsOn(const StatisticsOn&) = delete;
  StatisticsOn& operator=(const StatisticsOn&) = delete;
};

// A generation at the start-up settings, without GO's line, and one row of
// statistics on its own: the row's share of a generation.
void BM_generation(benchmark::State& state) {
  build(100, 10);
  for (auto _ : state) run_generation();
  state.SetItemsProcessed(state.iterations());
}
void BM_statistics_row(benchmark::State& state) {
  build(100, 10);
  run_generation();
  StatisticsOn on;
  for (auto _ : state) add_statistics_row();
  flush_statistics();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_generation)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_statistics_row)->Unit(benchmark::kNanosecond);

// GO 30000 and GO 1 with rows, against BM_go_30000/0 and BM_go/POP:100/LEN:10
// without; GO 1 writes its row out at once.
void BM_go_30000_statistics(benchmark::State& state) {
  build(100, 10);
  Sink sink(0);
  StatisticsOn on;
  char count[] = "30000";
  for (auto _ : state) {
    Redirect out(1, sink.fd());
    exego(count);
  }
  state.SetItemsProcessed(state.iterations() * go_count);
}
BENCHMARK(BM_go_30000_statistics)->Unit(benchmark::kMillisecond);

void BM_go_statistics(benchmark::State& state) {
  build(100, 10);
  Sink sink(0);
  Redirect out(1, sink.fd());
  StatisticsOn on;
  for (auto _ : state) exego("1");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_go_statistics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
