// The symbol table: buckets, chain order and look-up of the installed names.
#include <gtest/gtest.h>

#include <string>

#include "evolve/evolve.h"
#include "evolve/symtab.h"
#include "evolve/variables.h"

namespace {

TEST(Symtab, BuiltInNamesFallIntoTheirBuckets) {
  const struct {
    const char* name;
    int bucket;
  } cases[] = {{"LOWA", 1}, {"QUIT", 3}, {"FIT", 5},  {"HIA", 11}, {"GO", 11}, {"LEN", 12},
               {"DUMP", 12}, {"NMU", 15}, {"MU", 17}, {"POP", 18}, {"GEN", 30}, {"", 1},
               // bits shifted out of the top of 16 are lost
               {"ZZZZZZZZZZZZZZZZZZZZ", 23}};
  for (const auto& c : cases) EXPECT_EQ(symhash(c.name), c.bucket) << c.name;
}

TEST(Symtab, EachNameFindsItsOwnSymbolAndTheLaterComesFirst) {
  start_evolve(1);
  const struct {
    const char* name;
    uint8_t kind;
    uint8_t type;
    uint8_t flags;
    const void* variable;
  } table[] = {
      {"LEN", kind_variable, type_int16, flag_rebuild, &LEN},
      {"LOWA", kind_variable, type_int16, flag_rebuild, &LOWA},
      {"HIA", kind_variable, type_int16, flag_rebuild, &HIA},
      {"POP", kind_variable, type_int16, flag_rebuild, &POP},
      {"FIT", kind_variable, type_int32, flag_read_only, &FIT},
      {"MU", kind_variable, type_int16, flag_none, &MU},
      {"NMU", kind_variable, type_int16, flag_read_only, &NMU},
      {"GO", kind_command, type_command, flag_none, nullptr},
      {"QUIT", kind_command, type_command, flag_none, nullptr},
      {"DUMP", kind_command, type_command, flag_none, nullptr},
      {"GEN", kind_variable, type_int16, flag_read_only, &GEN},
  };
  for (const auto& entry : table) {
    const Symbol* symbol = symlook(entry.name);
    ASSERT_NE(symbol, nullptr) << entry.name;
    EXPECT_STREQ(symbol->name, entry.name);
    EXPECT_EQ(symbol->kind, entry.kind) << entry.name;
    EXPECT_EQ(symbol->type, entry.type) << entry.name;
    EXPECT_EQ(symbol->flags, entry.flags) << entry.name;
    if (entry.variable != nullptr) {
      EXPECT_EQ(symbol->address.variable, entry.variable);
    }
  }
  ASSERT_NE(symtab[11], nullptr);
  EXPECT_STREQ(symtab[11]->name, "GO");
  EXPECT_STREQ(symtab[11]->next->name, "HIA");
  EXPECT_STREQ(symtab[12]->name, "DUMP");
  EXPECT_STREQ(symtab[12]->next->name, "LEN");
  for (const char* missing : {"", "GO5", "LE", "LENX", "len", "HI"})
    EXPECT_EQ(symlook(missing), nullptr) << missing;
}

}  // namespace
