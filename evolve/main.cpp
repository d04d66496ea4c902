// evolve: a genetic algorithm workbench driven from the command line.
#include "evolve/evolve.h"

int main() { return evolve_main(); }
