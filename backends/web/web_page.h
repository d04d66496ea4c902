// What the browser backend asks of the page it runs in. The page's script
// (site/screen_page.js) does the work; web_page_library.js hands each call
// over to it.
#pragma once
#include <cstdint>

// Modifier bits of a key event.
constexpr int32_t page_shift = 1;
constexpr int32_t page_ctrl = 2;
constexpr int32_t page_alt = 4;
constexpr int32_t page_caps_lock = 8;
constexpr int32_t page_num_lock = 16;

// What waits first among the page's input (web_page_input_kind).
constexpr int32_t page_input_none = 0;
constexpr int32_t page_input_key = 1;
constexpr int32_t page_input_pointer = 2;
// The values of a pointer event, in this order (web_page_next_pointer).
enum PagePointerValue : int32_t {
  page_pointer_action,  // a PointerAction
  page_pointer_x,       // screen pixels, a fraction within the pixel
  page_pointer_y,
  page_pointer_button,     // a PointerButton
  page_pointer_modifiers,  // the modifier bits of a key event
  page_pointer_wheel,      // notches, away from the user positive
  page_pointer_finger,     // the touch's identifier
  page_pointer_values,
};

// The session texts the page keeps.
constexpr int32_t page_session_kept = 0;    // the one a reload goes on with
constexpr int32_t page_session_opened = 1;  // a file the visitor asked to open
// A design file the visitor asked to open (an IFS text), and its name.
constexpr int32_t page_design_opened = 2;
constexpr int32_t page_design_name = 3;

extern "C" {
// The screen is set up (set_video_mode) or given back.
void web_page_open_screen();
void web_page_close_screen();
// The canvas shows count rows from first of a screen of 8-bit red, green,
// blue and alpha, row by row, 640 x 480.
void web_page_show(const uint8_t* rgba, int32_t first, int32_t count);
// Sleeps until the user has pressed a key; returns at once when one waits.
void web_page_wait_for_key();
// Lets the page run for a moment, so that it shows what was drawn and takes keys.
void web_page_yield();
// Takes the oldest key pressed: its position, modifier bits and the UTF-8
// it types (zero-ended, in at most text_size bytes). 0 when none waits.
int32_t web_page_next_key(int32_t* scancode, int32_t* modifiers, char* text, int32_t text_size);
// Whether a key, a pointer event or nothing waits first.
int32_t web_page_input_kind();
// Takes the oldest pointer event into values (page_pointer_values of them).
void web_page_next_pointer(double* values);
// The canvas's cursor: a PointerCursor.
void web_page_set_cursor(int32_t cursor);
void web_page_beep();
void web_page_toggle_fullscreen();
// Downloads the screen as a PNG.
void web_page_save_picture();

// The session text which (page_session_kept or page_session_opened) as
// bytes of *length (the kept one UTF-8, an opened file as it is), in memory
// the caller frees; 0 when there is none.
char* web_page_session_text(int32_t which, int32_t* length);
// The text which has been looked at: error says why it cannot serve, or is
// 0. A bad opened file is dropped and the page says why; a bad kept session
// is put aside.
void web_page_session_done(int32_t which, const char* error);
// Makes text the kept session, or adds a line to it; or keeps the kept
// session that web_page_session_text gave last, as it is (a long one is
// not copied back and stored again).
void web_page_session_keep(const char* text);
void web_page_session_keep_given();
void web_page_session_append(const char* line);
// The session's keys are being typed again (resuming) or are all typed.
void web_page_resuming(int32_t resuming);
// What the program's record says after a key ("part 2 of 4", "drawing…"),
// for the line under the canvas, and whether the session holds a step (a
// key that changed the design): one without is not kept.
void web_page_state(const char* state, int32_t has_step);
}
