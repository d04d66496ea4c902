// Saves the in-memory screen as a PNG picture.
#pragma once
#include <cstdio>

// 640 x 480, 8-bit RGB, each 6-bit component widened as (c << 2) | (c >> 4).
// Returns false (with a message on standard error) when the file cannot be written.
bool write_screen_png(const char* path);

// The same picture into a file that is already open, which stays open. Returns
// false, printing nothing, when a write fails; errno then tells why.
bool write_screen_png_to(std::FILE* file);
