// The line interpreter: reading command lines, running commands, assigning
// and printing variables.
#pragma once
#include <cstdio>
#include <string>

#include "evolve/symtab.h"

constexpr int line_size = 80;  // both the line and the argument buffer

// Where command lines come from after the prompt: by default read_line on
// standard input; at a terminal, the line editor, which delivers the same pieces.
using LineReader = bool (*)(char* buffer);

// Writes the prompt and reads one line into buffer (line_size characters).
// False at the end of standard input, when nothing more was read. A prompt
// that cannot be written or a read error is a fatal error.
bool readcmd(char* buffer, LineReader reader = nullptr);

// Reads as readcmd does from any stream: at most 78 characters up to and
// including a line feed, which is then removed.
bool read_line(char* buffer, std::FILE* stream);

// The next piece of a line typed elsewhere (the line editor, the web page)
// into buffer, as read_line would have read it from a stream: at most 78
// characters from typed[*used] up to and including a line feed, which is then
// removed. *used moves past the piece.
void take_line_piece(const std::string& typed, size_t* used, char* buffer);

// Executes one line of at most 78 characters; upper-cases it in place.
void execmd(char* line);

void exevset(const Symbol* symbol, const char* text);
void exerun(const Symbol* symbol);
