// The statistics file of --stats: one CSV row per generation that GO runs.
#pragma once
#include <cstdint>

// Opens path for the rows (created or emptied) and writes the comment line
// with the seed and the header line. On failure returns the reason (errno's
// text) and nothing is open; nullptr on success.
const char* open_statistics(const char* path, uint16_t seed);

// True while a statistics file is open.
extern bool statistics_open;

// The row of the generation just run: GEN as it is now (after the generation),
// the best, mean and worst fitness of curpop, FIT and NMU. Rows are kept in a
// buffer and written whole; flush_statistics writes them out.
void add_statistics_row();

// Writes the rows kept so far; a failed write is a fatal error.
void flush_statistics();

// The row's text for these values, as add_statistics_row writes it: the
// mean is FIT / POP to three decimals, halves rounded up.
struct StatisticsRow {
  int16_t generation = 0;
  int32_t best = 0;
  int32_t worst = 0;
  int32_t total = 0;  // FIT
  int16_t count = 0;  // POP
  int16_t mutations = 0;
};
constexpr int statistics_row_size = 80;  // enough for any row, line end included
int format_statistics_row(const StatisticsRow& row, char* text);  // returns its length

inline constexpr char statistics_header[] = "generation,best,mean,worst,FIT,NMU\n";
