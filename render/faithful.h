// --faithful: the designer's own first Paint of an exported design, run by
// the designer's paint_fractal on the headless screen.
#pragma once
#include <string>

#include "ifs/ifs_reader.h"

// Why the designer could not hold the design, or "" when it can: it needs
// the '; arboria' lines and at most 19 parts (the reader has made sure that
// the numbers of such a design are finite floats).
std::string faithful_problem(const IfsDesign& file);

// Fills the designer's design from the file and paints it on a fresh
// headless screen with the generator at its start, as the first Paint after
// start-up does; the picture is then the in-memory screen.
void paint_as_designer(const IfsDesign& design);
