// evolve: a genetic algorithm workbench driven from the command line.
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "evolve/evolve.h"

namespace {

constexpr ProgramTexts evolve_texts{
    .name = "evolve",
    .arguments = "[--help | --version]",
    .purpose = "Arboria's evolution workbench: strings evolve toward HELLOTHEREGRANITEMAN.",
    .details =
        "Commands, one a line on standard input after the prompt OK, in any case:\n"
        "  GO [N]        run N generations (one without N)\n"
        "  DUMP [N]      list the N fittest individuals (all without N)\n"
        "  QUIT          end (as does the end of input)\n"
        "  NAME          print a variable\n"
        "  NAME = VALUE  set a variable\n"
        "Variables (initial value):\n"
        "  LEN   genes of each individual (10)   LOWA  lowest allele, a code (65, A)\n"
        "  POP   number of individuals (100)     HIA   highest allele, a code (90, Z)\n"
        "  MU    an individual mutates when a random draw divides by MU (1000)\n"
        "  FIT   total fitness, NMU  mutations, GEN  generation: read-only\n"
        "Setting LEN, LOWA, HIA or POP builds a new population. The random source\n"
        "is seeded from the clock.\n",
    .manual = "arboria-evolve",
};

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  if (const auto status = read_plain_command_line(argc, argv, evolve_texts)) return *status;
  return evolve_main();
}
