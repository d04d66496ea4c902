// Descriptors 0 to 2 open before anything else opens a file.
#pragma once

// Reopens each closed standard descriptor on /dev/null. A program started
// with one of them closed would otherwise hand that number to the next file
// it opens (an X connection, a picture), and its prompts, beeps or messages
// would be written there. Call it first in main.
void keep_standard_streams_open();

// True when keep_standard_streams_open found standard output closed: what
// the program must write there goes nowhere, which is an error of its own.
bool standard_output_was_closed();
