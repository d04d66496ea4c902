// The settings and counters with their values at start-up.
#include "evolve/variables.h"

int16_t LEN = 10;
int16_t LOWA = 65;
int16_t HIA = 90;
int16_t POP = 100;
int32_t FIT = 0;
int16_t MU = 1000;
int16_t NMU = 0;
int16_t GEN = 0;
