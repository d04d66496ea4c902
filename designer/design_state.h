// What the platform around the designer reads from its record after each
// key, never changing it: whether a key changed the design, the selection
// or the mode (a step that undo takes back), whether a picture is on the
// screen, and the words that say what is selected.
#pragma once
#include <string>

#include "designer/design.h"

// True when a and b differ in anything a command can change: the parts,
// points and colours, their counts, the selection and the mode. Reals are
// compared by their bits, so that a size grown to infinity or NaN is still
// the same as itself.
bool designs_differ(const Design& a, const Design& b);

// The designer's global design against the copy taken at the last call:
// true when it changed since then (always at the first call after
// forget_design_look). The copy is then brought up to date.
bool design_changed_since_last_look();
void forget_design_look();

// The picture sequence lets drawing cover the whole screen; the editing view
// keeps it left of the menu panel.
bool picture_on_screen();

// "part 2 of 4", "whole design, 4 parts", "point mode, vertex 3 of 4".
std::string selection_text(const Design& d);
// The state a title shows: "drawing…" while a picture is made, else the
// selection of the global design.
std::string design_title_state(bool drawing);
