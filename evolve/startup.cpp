// The symbol registration lists, start-up and the command loop.
#include <ctime>

#include "common/rand.h"
#include "evolve/command.h"
#include "evolve/evolve.h"
#include "evolve/messages.h"
#include "evolve/population.h"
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

void start_evolve(uint16_t seed) {
  common::srand(seed);
  install_symbols();
  rebuildpop();
}

uint16_t clock_seed() { return static_cast<uint16_t>(std::time(nullptr)); }

int evolve_main(uint16_t seed, LineReader reader) {
  start_evolve(seed);
  char line[line_size];
  while (readcmd(line, reader)) execmd(line);
  flush_output();
  return 0;  // the end of input ends the program as QUIT does
}
