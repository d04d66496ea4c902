// The command DUMP: the population ranked by fitness, one individual a line.
#include <algorithm>
#include <cstdio>

#include "evolve/decimal.h"
#include "evolve/messages.h"
#include "evolve/population.h"
#include "evolve/variables.h"

void printind(const Individual* x) {
  std::printf("%d\t\t", x->fitness);
  char line[512];  // " c" per gene, written a piece at a time
  size_t used = 0;
  for (int16_t i = 0; i < LEN; ++i) {
    line[used++] = ' ';
    line[used++] = x->genes[i];
    if (used == sizeof line) {
      std::fwrite(line, 1, used, stdout);
      used = 0;
    }
  }
  line[used++] = '\n';
  std::fwrite(line, 1, used, stdout);
}

void exedump(const char* text) {
  int16_t n = atoi16(text);
  std::stable_sort(curpop, curpop + POP, [](const Individual* a, const Individual* b) {
    return a->fitness > b->fitness;
  });                              // the population keeps this order
  if (n <= 0 || n > POP) n = POP;  // the listing stays within the population
  for (int16_t i = 0; i < n; ++i) {
    printind(curpop[i]);
    check_output();  // a listing nobody can read stops at once
  }
}
