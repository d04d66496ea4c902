// The two message channels: warnings go on, fatal errors end the program.
#pragma once

// Writes "Warning: <text>" to standard error and returns.
void warning(const char* text);

// Writes "Fatal error: <text>" to standard error and exits with status 1.
[[noreturn]] void fatal(const char* text);
