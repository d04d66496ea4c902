// A designer design as the text of an IFS file: one map line per part, with
// the share of the random values Paint gives that part, and the rest of the
// design in "; arboria" comment lines that other readers skip.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "designer/design.h"
#include "designer/program.h"

// Why the design cannot be written ("part 2 has a number that is not finite
// (a = inf)"), or "" when it can: it needs a part, and every number of its
// parts, base part, aspect and seed polygon finite.
std::string design_export_problem(const Design& d);

// The whole file for the design under name, with the menu row the editing
// view shows and the palette it loads, "" when design_export_problem finds a
// problem. Each real is written with the fewest digits that read back, with
// strtof, as the very float the design holds.
std::string design_to_ifs(const Design& d, std::string_view name, int16_t menu_row_shown = 0,
                          const std::array<uint32_t, 16>& palette = design_palette);

// A name is one token: not empty, with no white space, '{', '}', ';' or
// control character.
bool is_design_name(std::string_view name);

// The name a file gives a design: its base name without the extension,
// each character a name cannot hold replaced by '_'; "" when nothing is left.
std::string design_name_from_path(std::string_view path);
