// Rebuilding the population again and again gives back all its memory.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>

#include "evolve/interpreter.h"
#include "population_fixture.h"
#include "tests/support/captured_output.h"

namespace {

void assign(const char* line) {
  char buffer[line_size];
  std::strcpy(buffer, line);
  execmd(buffer);
}

// Under LeakSanitizer any block lost on the way is reported when the test ends.
TEST(Memory, TenThousandRebuildsLeaveTheHeapAsItWas) {
  rebuild(100, 10, 1);
  size_t heap = 0;
  size_t after = 0;
  output_of(2, [&] {  // each rebuild warns about the population it destroys
    assign("POP=100");
    heap = mallinfo2().arena + mallinfo2().hblkhd;
    for (int i = 0; i < 10000; ++i) assign(i % 2 == 0 ? "POP=100" : "LEN = 10");
    after = mallinfo2().arena + mallinfo2().hblkhd;
  });
  EXPECT_EQ(after, heap) << "the heap grew";
  EXPECT_EQ(POP, 100);
  EXPECT_NE(curpop, nullptr);
}

}  // namespace
