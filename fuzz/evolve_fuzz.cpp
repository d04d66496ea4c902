// Random command lines for evolve's interpreter, with the population checked after each.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "evolve/chars.h"
#include "evolve/interpreter.h"
#include "evolve/population.h"
#include "evolve/variables.h"
#include "tests/evolve/plain_rules.h"
#include "tests/evolve/population_fixture.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Lines kept from the interpreter: QUIT ends the process, and negative or
// large numbers make populations or generation counts too large to fuzz
// quickly (the session tests run the large ones).
bool kept_out(const char* line) {
  constexpr long largest = 64;
  for (const char* p = line; *p != '\0'; ++p) {
    if (upper(p[0]) == 'Q' && upper(p[1]) == 'U' && upper(p[2]) == 'I' && upper(p[3]) == 'T')
      return true;
    if (p[0] == '-' && is_digit(p[1])) return true;
    long value = 0;
    for (; is_digit(*p); ++p)
      if (value <= largest) value = value * 10 + (*p - '0');
    if (value > largest) return true;
    if (*p == '\0') break;
  }
  return false;
}

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// What must hold after every line, whatever it did.
void check_population() {
  check(curpop != nullptr && sparepop != nullptr);
  check(POP >= 1 && LEN >= 1 && MU != 0 && allele_count() != 0);
  const int count = allele_count() < 0 ? -allele_count() : allele_count();
  int32_t total = 0;
  for (int i = 0; i < POP; ++i) {
    const Individual* x = curpop[i];
    check(x != nullptr && sparepop[i] != nullptr && x != sparepop[i]);
    check(x->fitness == plain_score(x->genes, LEN));
    for (int g = 0; g < LEN; ++g)
      check(static_cast<uint8_t>(static_cast<uint8_t>(x->genes[g]) - LOWA) < count);
    total += x->fitness;
  }
  check(FIT == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  rebuild(100, 10, 1);  // every input starts from the settings of start-up
  std::vector<uint8_t> copy(data, data + size);
  std::FILE* input = fmemopen(copy.data(), copy.size(), "r");
  if (input == nullptr) return 0;
  char line[line_size];
  while (read_line(line, input)) {  // in the portions the program reads
    if (kept_out(line)) continue;
    execmd(line);
    check_population();
  }
  std::fclose(input);
  return 0;
}
