// What a session of the designer made, found by running its keys unseen:
// for the list of sessions and for choosing the one to resume.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/key_script.h"

struct SessionSummary {
  size_t keys = 0;
  size_t steps = 0;  // keys that changed the design, the selection or the mode
  int16_t parts = 0;
  int16_t points = 0;
};

// Runs designer on the headless backend with keys (the designer's globals
// are reset before and left as the keys made them) and says what it made.
SessionSummary summarize_session(const std::vector<ScriptKey>& keys);
// The same from the design the globals hold now: a session's own design,
// started after reset_designer.
SessionSummary summarize_started_session(const std::vector<ScriptKey>& keys);
