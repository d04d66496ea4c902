// The two message channels: warnings go on, fatal errors end the program.
#pragma once

// Writes "Warning: <text>" to standard error and returns.
void warning(const char* text);

// Writes "Fatal error: <text>" to standard error and exits with status 1.
[[noreturn]] void fatal(const char* text);

// fatal with "<what>: <error's text>", or "<what>" alone when error is 0.
[[noreturn]] void fatal_because(const char* what, int error);

// A standard stream that failed is a fatal error naming the reason, so that
// no output is lost without a word and no work goes on for a reader that has
// gone. Each check belongs right after the calls it checks, while errno still
// holds their reason.
void check_output();  // "cannot write output: <reason>" once a write has failed
void flush_output();  // flushes standard output, then check_output
void check_input();   // "cannot read input: <reason>" after a read error, not at end of input
