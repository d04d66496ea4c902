// The editing commands the key loop runs: reshaping, moving, selecting,
// inserting and deleting. Each works on the design and takes no key code.
#pragma once
#include <cstdint>

void grow();                                  // *
void shrink();                                // /
void stretch();                               // ]
void squish();                                // [
void spin_forward();                          // +
void spin_backward();                         // -
void skew_forward();                          // ;
void skew_backward();                         // '
void move_selection(int16_t dx, int16_t dy);  // arrows, by move_step
void next_part();                             // Tab
void next_point();                            // backquote
void insert_selection();                      // Insert
void delete_selection();                      // Delete
