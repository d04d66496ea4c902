// The headless backend: keys from a script, the screen kept in memory, and
// an optional trace of every call. Used by replay, render's --faithful, the
// icons, the tests and the benchmarks.
#pragma once
#include <string>
#include <vector>

#include "keys/key_script.h"
#include "screen/trace.h"  // set_trace, for runs that are traced

class Backend;

// Thrown out of get_key when the program waits for a key and the script is
// used up: the run is over.
struct ScriptFinished {};

// Makes the headless backend current with a fresh screen, an empty key queue
// and this script; unseen: drawn unseen (screen/unseen_drawing.h) until the
// last key is read.
void start_headless(std::vector<ScriptKey> keys, bool unseen = false);
// The run is over: what was drawn unseen is drawn.
void finish_headless();

// The headless backend itself, the one in use until another is installed.
Backend& headless_backend();

// Called each time the program has read a key of the script, before it acts
// on it (nullptr: nothing), for what looks at a program key by key.
void set_headless_key_watch(void (*watch)());
