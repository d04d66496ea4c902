// Placeholder editing commands: each leaves the design as it is.
#include "designer/commands.h"

void grow() {}
void shrink() {}
void stretch() {}
void squish() {}
void spin_forward() {}
void spin_backward() {}
void skew_forward() {}
void skew_backward() {}
void move_selection(int16_t, int16_t) {}
void next_part() {}
void next_point() {}
void insert_selection() {}
void delete_selection() {}
