// One generation of the population: selection, the shuffle and crossover,
// mutation and scoring, each step on its own for the tests.
#pragma once
#include "evolve/population.h"

// The steps, in the order a generation runs them.
void selectpop();
void copyind(Individual* destination, const Individual* source);
void crosspop();
struct CrossSegment {
  int first = 0;  // first gene exchanged
  int last = 0;   // last gene exchanged, first <= last < LEN
};
// Exchanges the segment's genes a word at a time, then byte by byte; crosspop
// exchanges those of genomes of 8 to 16 genes its own way.
void cross(Individual* x, Individual* y, CrossSegment segment);
void mutatepop();
void mutate(Individual* x);  // one gene, drawn, becomes a new allele
void run_generation();       // all four steps and the generation count

// Stable sort of references by sort_key (0 to 32767), largest first; scratch
// holds count entries.
void sort_by_key(Individual** individuals, Individual** scratch, int count);

// The shuffle of 1 to few_keys individuals in one go: draws their sort keys
// in order and puts the references, sorted as sort_by_key would, in shuffled.
constexpr int few_keys = 255;
void draw_keys_and_sort_few(Individual* const* individuals, Individual** shuffled, int count);
