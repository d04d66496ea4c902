// Writes an RGBA image as a PNG file.
#pragma once
#include <string>

#include "tools/icons/icon_picture.h"

// Writes path whole or not at all (through a temporary file beside it);
// false, with errno telling why, when it cannot.
bool write_icon_png(const RgbaImage& image, const std::string& path);
