// The generator is inline in its header; this file keeps the library non-empty.
#include "common/rand.h"
