// The symbol registration lists, start-up and the command loop.
#include "evolve/evolve.h"

#include <ctime>

#include "common/rand.h"
#include "evolve/command.h"
#include "evolve/messages.h"
#include "evolve/population.h"
#include "evolve/variables.h"

namespace {

struct Registration {
  const char* name = nullptr;  // none ends a list
  SymbolAddress address;
  uint8_t type = 0;
  uint8_t flags = 0;
};

SymbolAddress variable(void* value) { return {.variable = value}; }
SymbolAddress routine(CommandRoutine r) { return {.routine = r}; }

const Registration rebuild_variables[] = {
    {"LEN", variable(&LEN), type_int16, flag_rebuild},
    {"LOWA", variable(&LOWA), type_int16, flag_rebuild},
    {"HIA", variable(&HIA), type_int16, flag_rebuild},
    {},
};
const Registration cycle_variables[] = {
    {"POP", variable(&POP), type_int16, flag_rebuild},
    {"FIT", variable(&FIT), type_int32, flag_read_only},
    {"MU", variable(&MU), type_int16, flag_none},
    {"NMU", variable(&NMU), type_int16, flag_read_only},
    {},
};
const Registration commands[] = {
    {"GO", routine(exego), type_command, flag_none},
    {"QUIT", routine(exequit), type_command, flag_none},
    {"DUMP", routine(exedump), type_command, flag_none},
    {},
};
const Registration counter_variables[] = {
    {"GEN", variable(&GEN), type_int16, flag_read_only},
    {},
};

void install(const Registration* list, uint8_t kind) {
  for (; list->name != nullptr; ++list)
    syminstall(list->name, kind, list->address, list->type, list->flags);  // none: left out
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
  static bool installed = false;  // symbols live for the whole run
  common::srand(seed);
  if (!installed) install_symbols();
  installed = true;
  killpop();
  GEN = 0;
  genpop();
  evalpop();
}

int evolve_main() {
  start_evolve(static_cast<uint16_t>(std::time(nullptr)));  // low 16 bits of the seconds
  char line[line_size];
  while (readcmd(line)) execmd(line);
  flush_output();
  return 0;  // the end of input ends the program as QUIT does
}
