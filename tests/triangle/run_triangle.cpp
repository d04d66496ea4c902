// triangle run in-process on the headless backend from its start state.
#include "tests/triangle/run_triangle.h"

#include "common/rand.h"
#include "triangle/triangle.h"

ProgramRun run_triangle(const std::string& script) {
  common::srand(1);
  return run_program(triangle_main, script);
}
