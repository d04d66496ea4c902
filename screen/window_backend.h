// The window backend: shows the screen in an SDL window and reads the keys
// typed into it. Programs that run for a user install it at start.
#pragma once

// Makes the window backend current (through set_backend).
void install_window_backend();
