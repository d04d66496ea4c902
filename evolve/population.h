// The population of strings: building, scoring and destroying it, its one
// rebuild, and the alleles its genes are drawn from.
#pragma once
#include <cstdint>

#include "evolve/symtab.h"

struct Individual {
  int32_t fitness = 0;    // positions at which genes match the target
  int16_t sort_key = 0;   // random key of the shuffle before crossover
  char* genes = nullptr;  // LEN alleles, no terminator
};

// The current population and the space selection copies into; both hold POP
// references and exchange roles after every selection. None without a population.
extern Individual** curpop;
extern Individual** sparepop;
extern Individual** sortpop;  // scratch of the shuffle's sort, POP entries

constexpr int target_length = 20;
extern const char target[target_length + 1];

// Building, scoring and destroying the population, with the settings of the
// moment. evalpop's fitness is the number of positions below LEN and below
// target_length at which the genes hold the target's letters.
void genpop();
void evalpop();
void killpop();

// The one way a population is built, at start-up (no setting) and on assigning
// a variable with the rebuild flag: destroys the old population, stores value
// in the setting, and builds and scores a new one from generation 0.
void rebuildpop(const Symbol* setting = nullptr, int32_t value = 0);

// What the last evalpop found, FIT and the best and worst fitness: it holds
// for curpop until the next generation's selection (DUMP only reorders).
struct FitnessSummary {
  int32_t total = 0;  // FIT
  int32_t best = 0;
  int32_t worst = 0;
};
extern FitnessSummary fitness_summary;

// Fills one individual in place with fitness 0 and LEN new alleles.
Individual* newind(Individual* individual, char* genes);

// Whether an array's genes outgrow the cache, so that the cycle's steps
// fetch the individuals ahead of their work; below, that only costs time.
bool genes_beyond_cache();

// The number of alleles, HIA - LOWA + 1 in 8 bits (negative counts are allowed).
constexpr int8_t allele_count_of(int32_t lowa, int32_t hia) {
  return static_cast<int8_t>(hia - lowa + 1);
}
int8_t allele_count();  // of LOWA and HIA

// The allele a draw gives: LOWA + draw mod count, reduced to 8 bits.
char allele_of(int16_t draw, int8_t count);
char new_allele(int8_t count);  // the allele of the next draw
