// Command lines typed at a terminal, through libedit: arrows, Home and End,
// Ctrl+R search and a history kept between runs.
#pragma once

// Starts the editor when standard input and output are both terminals and
// loads the history; false otherwise, and lines are then read as ever.
bool start_line_editor(const char* program_name);

// The next piece of what was typed, as readcmd takes piped lines: at most 78
// characters up to and including a line feed, which is removed; a longer
// line comes in several pieces, one a call. False at the end of input (Ctrl+D
// on an empty line); a read error is a fatal error.
bool read_edited_line(char* buffer);
