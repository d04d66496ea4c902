// The perceptual colour maps render offers with --palette, 256 entries each.
#pragma once
#include "render/render_colors.h"

extern const ColorRamp viridis_table;
extern const ColorRamp magma_table;
extern const ColorRamp inferno_table;
extern const ColorRamp plasma_table;
extern const ColorRamp cividis_table;
