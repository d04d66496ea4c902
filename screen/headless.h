// The headless backend: keys from a script, the screen kept in memory, and
// an optional trace of every call. Used by replay and by the tests.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One key of a script: a code from 1 to 255, or an extended key (0 and then
// scan_code). after > 0 makes it arrive while the program is busy, just
// before the after-th key_pressed call since the previous key was read.
struct ScriptKey {
  uint8_t code = 0;
  bool extended = false;
  uint8_t scan_code = 0;
  int32_t after = 0;
};

// Parses a key script ("d<Esc><after 5><Up>"); key names and "after" may be
// written in any case, line ends are skipped. On failure returns false and
// sets error to a message naming the bad token.
bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

// The same for the text of a keys file, where a line that starts with '#'
// is a comment.
bool parse_key_file(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

// Thrown out of get_key when the program waits for a key and the script is
// used up: the run is over.
struct ScriptFinished {};

// Makes the headless backend current with a fresh screen, an empty key queue
// and this script.
void start_headless(const std::vector<ScriptKey>& keys);

// Writes one line per screen call to trace (nullptr: no trace).
void set_trace(std::FILE* trace);

// Runs program on the headless backend with the keys of script and returns
// its trace. status gets the program's result, or 0 when the script ran out.
// For tests; the program's own globals are not reset.
std::string run_headless(int (*program)(), const std::string& script, int* status = nullptr);
