// Rebuilding the population again and again gives back all its memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "evolve/command.h"
#include "population_fixture.h"

namespace {

void assign(const char* line) {
  char buffer[line_size];
  std::strcpy(buffer, line);
  execmd(buffer);
}

// Under LeakSanitizer any block lost on the way is reported when the test ends.
TEST(Memory, TenThousandRebuildsLeaveTheHeapAsItWas) {
  rebuild(100, 10, 1);
  std::fflush(stderr);
  const int saved_stderr = dup(2);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);  // each rebuild warns about the population it destroys
  assign("POP=100");
  const size_t heap = mallinfo2().arena + mallinfo2().hblkhd;
  for (int i = 0; i < 10000; ++i) assign(i % 2 == 0 ? "POP=100" : "LEN = 10");
  const size_t after = mallinfo2().arena + mallinfo2().hblkhd;
  dup2(saved_stderr, 2);
  close(null);
  close(saved_stderr);
  EXPECT_EQ(after, heap) << "the heap grew";
  EXPECT_EQ(POP, 100);
  EXPECT_NE(curpop, nullptr);
}

}  // namespace
