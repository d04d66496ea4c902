// Ctrl+C (SIGINT), SIGTERM, SIGHUP and every other signal that ends a
// process by default: the handler only raises a flag, which every long loop
// of render looks at, so that the run stops at once and cleans up.
#pragma once
#include <atomic>

// Installs the handlers; from then on the signals set stop_requested. A
// signal that was ignored when the program started is left ignored.
void catch_stop_signals();

// Raised by any of those signals.
extern std::atomic<bool> stop_requested;

// The signal that raised it, 0 when none did.
int stop_signal();
