// evolve: a genetic algorithm workbench driven from the command line.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>

#include "common/command_line.h"
#include "common/standard_streams.h"
#include "evolve/commands.h"
#include "evolve/interpreter.h"
#include "evolve/messages.h"
#include "evolve/statistics.h"
#include "evolve/terminal/line_editor.h"

namespace {

// In the order of the options table below.
enum EvolveOption { seed_option, stats_option };

constexpr ProgramOption options[] = {
    {"seed", "N", "seed the random numbers with N (0 to 65535), not the clock"},
    {"stats", "FILE", "write a CSV row of fitness statistics for every generation"},
};
static_assert(std::size(options) == stats_option + 1);

constexpr ProgramTexts evolve_texts{
    .name = "evolve",
    .arguments = "[--seed N] [--stats FILE] | --help | --version",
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
        "is seeded from the clock, or with --seed N, which repeats a session exactly.\n"
        "--stats FILE: the line '# seed N', the header\n"
        "  generation,best,mean,worst,FIT,NMU\n"
        "  and a row for each generation that GO runs: GEN after it, the best, mean\n"
        "  (FIT / POP, 3 decimals) and worst fitness, FIT and NMU; written out at the\n"
        "  end of each GO.\n"
        "At a terminal, lines can be edited (arrows, Home, End, Ctrl+R searches) and\n"
        "the history is kept in $XDG_STATE_HOME/arboria/evolve_history.\n",
    .manual = "arboria-evolve",
    .options = options,
};

struct EvolveRequest {
  std::optional<uint16_t> seed;
  const char* stats_path = nullptr;
};

// A seed is written in decimal digits alone, 0 to 65535.
std::optional<uint16_t> seed_of(const std::string& text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

std::optional<int> read_evolve_command_line(CommandLine& line, EvolveRequest& request) {
  for (Argument argument = next_argument(line); argument.kind != ArgumentKind::end;
       argument = next_argument(line)) {
    if (argument.kind == ArgumentKind::stop) return argument.status;
    const bool again =
        argument.option == seed_option ? request.seed.has_value() : request.stats_path != nullptr;
    if (again) {
      return refuse_command_line(line,
                                 std::string("give --") + options[argument.option].name + " once");
    }
    if (argument.option == seed_option) {
      request.seed = seed_of(argument.value);
      if (!request.seed) {
        return refuse_command_line(
            line,
            std::string("--seed takes a number from 0 to 65535, not '") + argument.value + "'");
      }
    } else {
      request.stats_path = argument.value;
    }
  }
  return std::nullopt;
}

// The seed of a run without --seed: the low 16 bits of the clock's seconds.
uint16_t clock_seed() { return static_cast<uint16_t>(std::time(nullptr)); }

// Start-up with seed, then the command loop until QUIT or the end of the
// input, its lines read by reader (standard input when none).
int run_evolve(uint16_t seed, LineReader reader) {
  start_evolve(seed);
  char line[line_size];
  while (readcmd(line, reader)) execmd(line);
  flush_output();
  return 0;  // the end of input ends the program as QUIT does
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  CommandLine line = start_command_line(argc, argv, evolve_texts);
  EvolveRequest request;
  if (const auto status = read_evolve_command_line(line, request)) return *status;
  // Every run writes its prompts: with nowhere to write them it is over
  // before anything is made, as the first prompt would end it.
  if (standard_output_was_closed()) fatal_because("cannot write output", EBADF);
  const uint16_t seed = request.seed ? *request.seed : clock_seed();
  if (request.stats_path != nullptr) {
    if (const char* reason = open_statistics(request.stats_path, seed)) {
      std::fprintf(stderr, "%s: cannot open statistics file '%s': %s\n", line.name.c_str(),
                   request.stats_path, reason);
      return command_line_status;
    }
  }
  const bool editing = start_line_editor(line.name.c_str());
  return run_evolve(seed, editing ? read_edited_line : nullptr);
}
