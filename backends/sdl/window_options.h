// The options of the programs in a window, read with the shared command
// line: how keys are read, how the picture is scaled, the beep, and for the
// designer the session it records into.
#pragma once
#include <optional>

#include "backends/sdl/window_geometry.h"
#include "common/command_line.h"
#include "sessions/session_store.h"

struct WindowOptions {
  bool keys_by_position = false;  // every key by its US position, not the desktop's layout
  ScaleMode scale = ScaleMode::automatic;
  bool mute = false;  // no tone for the beep; the BEL character is written all the same
  // The designer records a new session unless told otherwise; the
  // triangle none.
  SessionRequest session;
};

// In the order of designer_option_table; window_option_table is its start.
enum WindowOption {
  keys_by_position_option,
  scale_option,
  mute_option,
  session_option,
  resume_option,
  no_session_option,
};

inline constexpr ProgramOption keys_by_position_entry{
    "keys-by-position", nullptr, "read every key by its place on a US keyboard"};
inline constexpr ProgramOption scale_entry{
    "scale", "whole|sharp", "scale the picture by whole multiples only, or always smoothly"};
inline constexpr ProgramOption mute_entry{
    "mute", nullptr, "no tone for the beep (the BEL character is still written)"};

inline constexpr ProgramOption window_option_table[] = {keys_by_position_entry, scale_entry,
                                                        mute_entry};

inline constexpr ProgramOption designer_option_table[] = {
    keys_by_position_entry,
    scale_entry,
    mute_entry,
    {"session", "FILE", "continue the session in FILE, or start it there, recording into it"},
    {"resume", nullptr, "continue the latest session"},
    {"no-session", nullptr, "keep no session of this run"},
};

// The usage line's arguments of a program that takes these options.
inline constexpr char window_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] | --help | --version";
inline constexpr char designer_arguments[] =
    "[--keys-by-position] [--scale whole|sharp] [--mute] [--session FILE | --resume | "
    "--no-session] | --help | --version";

// Reads a command line of texts (whose options are window_option_table or
// designer_option_table) into *options: nothing when the program is to
// start, else the status to end with (--help, --version, or a refusal with
// the usage).
std::optional<int> read_window_command_line(int argc, char** argv, const ProgramTexts& texts,
                                            WindowOptions* options);
