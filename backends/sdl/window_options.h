// The options of the programs in a window, read with the shared command
// line: how keys are read, how the picture is scaled, the beep. A program
// with options of its own (the designer's sessions) lists these first.
#pragma once
#include <optional>
#include <string>

#include "backends/sdl/window_geometry.h"
#include "common/command_line.h"
#include "sessions/session_store.h"

struct WindowOptions {
  bool keys_by_position = false;  // every key by its US position, not the desktop's layout
  ScaleMode scale = ScaleMode::automatic;
  bool mute = false;  // no tone for the beep; the BEL character is written all the same
  // Said in the title after the program's state: the file of --session.
  std::string title_note;
};

// In the order of window_option_table.
enum WindowOption {
  keys_by_position_option,
  scale_option,
  mute_option,
  window_option_count,
};

inline constexpr ProgramOption keys_by_position_entry{
    "keys-by-position", nullptr, "read every key by its place on a US keyboard"};
inline constexpr ProgramOption scale_entry{
    "scale", "whole|sharp", "scale the picture by whole multiples only, or always smoothly"};
inline constexpr ProgramOption mute_entry{
    "mute", nullptr, "no tone for the beep (the BEL character is still written)"};

inline constexpr ProgramOption window_option_table[] = {keys_by_position_entry, scale_entry,
                                                        mute_entry};

// The usage line's arguments of a program that takes these options alone.
inline constexpr char window_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version";

// Takes one option of window_option_table into *options: nothing, or the
// status of a refusal (the reason and the usage written).
std::optional<int> take_window_option(const CommandLine& line, const Argument& argument,
                                      WindowOptions* options);

// Reads a command line of texts (whose options are window_option_table)
// into *options: nothing when the program is to start, else the status to
// end with (--help, --version, or a refusal with the usage).
std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options);
