// The symbol table: buckets, chain order and look-up of the installed names.
#include "evolve/symtab.h"

#include <gtest/gtest.h>

#include <string>

#include "evolve/variables.h"
#include "population_fixture.h"

namespace {

// Checks the hash on its own first, then the filled table as look-ups see it. The two tests lean
// on each other: the first puts GO and HIA in bucket 11 and DUMP and LEN in bucket 12, and the
// second follows those two chains link by link. The hash is tried without any set-up, while the
// look-ups need the program started first.
TEST(Symtab, BuiltInNamesFallIntoTheirBuckets) {
  const struct {
    const char* name;
    int bucket;
  } cases[] = {{"LOWA", 1},
               {"QUIT", 3},
               {"FIT", 5},
               {"HIA", 11},
               {"GO", 11},
               {"LEN", 12},
               {"DUMP", 12},
               {"NMU", 15},
               {"MU", 17},
               {"POP", 18},
               {"GEN", 30},
               {"", 1},
               // bits shifted out of the top of 16 are lost
               {"ZZZZZZZZZZZZZZZZZZZZ", 23}};
  for (const auto& c : cases) EXPECT_EQ(symhash(c.name), c.bucket) << c.name;
}

TEST(Symtab, EachNameFindsItsOwnSymbolAndTheLaterComesFirst) {
  // Has to come before the first look-up: from here on the names are expected in the table.
  start_evolve_once();
  const struct {
    const char* name;
    uint8_t kind;
    uint8_t type;
    uint8_t flags;
    // Null for a command, which has no variable to compare; the address check is then passed over.
    const void* variable;
    bool limited;  // the settings whose values the cycle cannot all work with
  } table[] = {
      {"LEN", kind_variable, type_int16, flag_rebuild, &LEN, true},
      {"LOWA", kind_variable, type_int16, flag_rebuild, &LOWA, true},
      {"HIA", kind_variable, type_int16, flag_rebuild, &HIA, true},
      {"POP", kind_variable, type_int16, flag_rebuild, &POP, true},
      {"FIT", kind_variable, type_int32, flag_read_only, &FIT, false},
      {"MU", kind_variable, type_int16, flag_none, &MU, true},
      {"NMU", kind_variable, type_int16, flag_read_only, &NMU, false},
      {"GO", kind_command, type_command, flag_none, nullptr, false},
      {"QUIT", kind_command, type_command, flag_none, nullptr, false},
      {"DUMP", kind_command, type_command, flag_none, nullptr, false},
      {"GEN", kind_variable, type_int16, flag_read_only, &GEN, false},
  };
  for (const auto& entry : table) {
    const Symbol* symbol = symlook(entry.name);
    // Ends the test on a missing name, since the checks after it read through the pointer.
    ASSERT_NE(symbol, nullptr) << entry.name;
    EXPECT_STREQ(symbol->name, entry.name);
    EXPECT_EQ(symbol->kind, entry.kind) << entry.name;
    EXPECT_EQ(symbol->type, entry.type) << entry.name;
    EXPECT_EQ(symbol->flags, entry.flags) << entry.name;
    // The two halves of a limit go together, both set or both null. The rebuild flag does not
    // decide it: MU has a limit with flag_none.
    EXPECT_EQ(symbol->limit.allows != nullptr, entry.limited) << entry.name;
    EXPECT_EQ(symbol->limit.refusal != nullptr, entry.limited) << entry.name;
    if (entry.variable != nullptr) {
      EXPECT_EQ(symbol->address.variable, entry.variable);
    }
  }
  ASSERT_NE(symtab[11], nullptr);
  // HIA shares this bucket and stands before GO in the list above, yet GO heads the chain.
  EXPECT_STREQ(symtab[11]->name, "GO");
  EXPECT_STREQ(symtab[11]->next->name, "HIA");
  EXPECT_STREQ(symtab[12]->name, "DUMP");
  EXPECT_STREQ(symtab[12]->next->name, "LEN");
  // Only a whole name in its own case matches, so neither a prefix (LE) nor a longer name (LENX)
  // will do. The empty name hashes to 1, LOWA's bucket, and must still find nothing.
  for (const char* missing : {"", "GO5", "LE", "LENX", "len", "HI"})
    EXPECT_EQ(symlook(missing), nullptr) << missing;
}

}  // namespace
