// The program's standard output watched on its way out, so that the
// window's message at exit starts a line of its own only after a text the
// program left open.
#pragma once

// From now on stdout is a stream that passes what the program writes on to
// descriptor 1 as it comes, noting where the line stands. If that stream
// cannot be made, stdout stays as it was. SIGPIPE is ignored from then on:
// a write to a pipe nobody reads fails instead of ending the program.
void watch_standard_output();

// Whether what the program wrote to standard output ends inside a line, as
// designer's "Can't set video mode.  VGA required." does. Until its writes
// are watched, that is assumed.
bool standard_output_line_open();
