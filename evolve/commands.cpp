// The command table: the registration lists of the variables, with each
// setting's limits, and of the commands; the routines of GO, DUMP and QUIT;
// and the start-up that installs them.
#include "evolve/commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/rand.h"
#include "evolve/decimal.h"
#include "evolve/generation.h"
#include "evolve/messages.h"
#include "evolve/statistics.h"
#include "evolve/variables.h"

namespace {

struct Registration {
  const char* name = nullptr;  // none ends a list
  SymbolAddress address;
  uint8_t type = 0;
  uint8_t flags = 0;
  SettingLimit limit;  // the values with which the cycle can work
};

SymbolAddress variable(void* value) { return {.variable = value}; }
SymbolAddress routine(CommandRoutine r) { return {.routine = r}; }

// The settings' limits: counts from 1 (the cycle takes draws mod LEN, divides
// by POP and loops over both), a mutation divisor that is not 0, and alleles
// left to draw from.
bool at_least_one(int32_t value) { return value >= 1; }
bool not_zero(int32_t value) { return value != 0; }
bool leaves_alleles_as_lowa(int32_t lowa) { return allele_count_of(lowa, HIA) != 0; }
bool leaves_alleles_as_hia(int32_t hia) { return allele_count_of(LOWA, hia) != 0; }

const Registration rebuild_variables[] = {
    {"LEN",
     variable(&LEN),
     type_int16,
     flag_rebuild,
     {at_least_one, "LEN must be from 1 to 32767"}},
    {"LOWA",
     variable(&LOWA),
     type_int16,
     flag_rebuild,
     {leaves_alleles_as_lowa, "LOWA must not be HIA + 1 (modulo 256), which leaves no alleles"}},
    {"HIA",
     variable(&HIA),
     type_int16,
     flag_rebuild,
     {leaves_alleles_as_hia, "HIA must not be LOWA - 1 (modulo 256), which leaves no alleles"}},
    {},
};
const Registration cycle_variables[] = {
    {"POP",
     variable(&POP),
     type_int16,
     flag_rebuild,
     {at_least_one, "POP must be from 1 to 32767"}},
    {"FIT", variable(&FIT), type_int32, flag_read_only, {}},
    {"MU",
     variable(&MU),
     type_int16,
     flag_none,
     {not_zero, "MU must be from 1 to 32767 or from -32768 to -1"}},
    {"NMU", variable(&NMU), type_int16, flag_read_only, {}},
    {},
};
const Registration commands[] = {
    {"GO", routine(exego), type_command, flag_none, {}},
    {"QUIT", routine(exequit), type_command, flag_none, {}},
    {"DUMP", routine(exedump), type_command, flag_none, {}},
    {},
};
const Registration counter_variables[] = {
    {"GEN", variable(&GEN), type_int16, flag_read_only, {}},
    {},
};

void install(const Registration* list, uint8_t kind) {
  for (; list->name != nullptr; ++list)  // a symbol without memory is left out
    syminstall(list->name, kind, list->address, list->type, list->flags, list->limit);
}

void install_symbols() {
  for (Symbol*& bucket : symtab) bucket = nullptr;
  install(rebuild_variables, kind_variable);
  install(cycle_variables, kind_variable);
  install(commands, kind_command);
  install(counter_variables, kind_variable);
}

}  // namespace

bool go_stop_requested = false;

void start_evolve(uint16_t seed) {
  common::srand(seed);
  install_symbols();
  rebuildpop();
}

void exego(const char* text) {
  // Counted down in 16 bits without sign: GO -1 runs 65535 generations.
  auto n = static_cast<uint16_t>(text[0] == '\0' ? 1 : atoi16(text));
  for (; n != 0 && !go_stop_requested; --n) {
    std::printf("Generation %d\n", GEN);
    flush_output();  // a reader that has gone ends the run here
    run_generation();
    if (statistics_open) add_statistics_row();
  }
  go_stop_requested = false;
  if (statistics_open) flush_statistics();  // a session cut short keeps every finished GO
}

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

void exequit(const char*) {
  flush_output();
  std::exit(0);
}
