// The options of the programs in a window, read with the shared command
// line: how keys are read, how the picture is scaled, and the beep.
#pragma once
#include <optional>

#include "common/command_line.h"
#include "screen/window_geometry.h"

struct WindowOptions {
  bool keys_by_position = false;  // every key by its US position, not the desktop's layout
  ScaleMode scale = ScaleMode::automatic;
  bool mute = false;  // no tone for the beep; the BEL character is written all the same
};

// In the order of window_option_table.
enum WindowOption { keys_by_position_option, scale_option, mute_option };

inline constexpr ProgramOption window_option_table[] = {
    {"keys-by-position", nullptr, "read every key by its place on a US keyboard"},
    {"scale", "whole|sharp", "scale the picture by whole multiples only, or always smoothly"},
    {"mute", nullptr, "no tone for the beep (the BEL character is still written)"},
};

// The usage line's arguments of a program that takes these options.
inline constexpr char window_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version";

// Reads a command line of texts (whose options are window_option_table)
// into *options: nothing when the program is to start, else the status to
// end with (--help, --version, or a refusal with the usage).
std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options);
