// designer's globals back at their program-start values (reset_designer),
// so that one process can run designer_main more than once: tests and
// benchmarks do, as the window does for undo.
#pragma once
#include "designer/designer.h"
