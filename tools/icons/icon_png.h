// Writes an RGBA image as a PNG file.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "tools/icons/icon_picture.h"

// Writes path whole or not at all (through a temporary file beside it);
// false, with errno telling why, when it cannot.
bool write_icon_png(const RgbaImage& image, const std::string& path);

// Writes path whole or not at all: write fills a temporary file beside it,
// which then takes path's place. False, with errno telling why, when write
// returns false or the file cannot be made, written or renamed.
bool write_whole_file(const std::string& path, const std::function<bool(std::FILE*)>& write);
