// Golden traces: whole runs kept in the tree, tests/*/golden/PROGRAM_KEYS.trace
// being PROGRAM's trace with the key script KEYS. scripts/regenerate-goldens.sh
// writes them again through replay.
#pragma once
#include <string>

// The whole file, byte for byte; "" when it cannot be read.
std::string read_file(const std::string& path);

// "" when the golden file holds exactly trace; else the first line where
// they part, or that the file cannot be read.
std::string golden_difference(const std::string& path, const std::string& trace);
