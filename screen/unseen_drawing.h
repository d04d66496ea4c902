// Drawing unseen: while keys are typed from a script that is known ahead,
// as when a session resumes or replay runs without a trace, nobody looks at
// the screen until the last key is read. Lines and pixels are then logged
// instead of drawn, from the last clear of the whole screen on (which
// drops the log), and the log is drawn when the typing ends, so that what
// a later clear wipes out is never drawn. Colour, position, clip region
// and text state stay exact all along; any other operation that writes
// pixels draws the log first and then itself.
#pragma once
#include <cstdint>

// Set while drawing is unseen; read on every drawing call.
extern bool unseen_drawing;

// From now on lines and pixels are logged. Nothing when it is on already.
void begin_unseen_drawing();
// Draws the log onto the screen and draws at once from now on.
void end_unseen_drawing();
// Drops the log and draws at once from now on: the screen is made anew.
void stop_unseen_drawing();

// What the screen services do while drawing is unseen.
void log_line_to(int16_t x, int16_t y);
void log_set_pixel(int16_t x, int16_t y);
// move_to and line_to of a closed outline (screen.h: draw_closed_outline),
// logged as one record.
void log_closed_outline(const int32_t* xs, const int32_t* ys, int count);
void log_closed_outline(const int16_t* xs, const int16_t* ys, int count);
// Draws the log, keeping on logging: before an operation that writes pixels
// otherwise.
void draw_unseen_log();
// A clear of the whole screen: nothing logged can be seen any more.
void drop_unseen_log();
