// An IFS design exported by replay, back as the designer holds it.
#pragma once
#include <array>
#include <cstdint>

#include "designer/design.h"
#include "ifs/ifs_format.h"

// The design of the file: the parts' matrices, moves, sizes and spins, the
// base part, seed polygon, aspect, colours and level count, the rest as a
// fresh design has it. The file needs its look (the `; arboria` lines) and
// at most max_parts maps.
Design design_from_ifs(const IfsDesign& file);

// The look's palette in remap_all_palette's 32-bit form.
std::array<uint32_t, ifs_palette_size> palette_from_ifs(const DesignerLook& look);
