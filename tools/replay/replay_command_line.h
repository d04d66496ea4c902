// replay's command line: which program to run, its keys and the outputs.
#pragma once
#include <cstring>
#include <optional>
#include <string>

#include "common/command_line.h"

struct ReplayProgram {
  const char* name = nullptr;
  int (*run)() = nullptr;
  bool has_design = false;  // leaves a design that --export-ifs can write
};

struct ReplayRequest {
  const ReplayProgram* program = nullptr;
  const char* keys = nullptr;         // --keys TEXT
  const char* keys_file = nullptr;    // --keys-file FILE
  const char* trace_path = nullptr;   // --trace FILE, "-" for standard output
  const char* png_path = nullptr;     // --png FILE, "-" for standard output
  const char* export_path = nullptr;  // --export-ifs FILE, "-" for standard output
  const char* name = nullptr;         // --name NAME
  const char* output_path = nullptr;  // --output FILE: the program's own text, "-" standard output
  const char* design_path = nullptr;  // --design FILE
  int scale = 1;                      // --scale N: the PNG's pixels are N x N
};

// The texts of --help and of the usage.
extern const ProgramTexts replay_texts;

// "-" for --trace, --png, --export-ifs or --output names standard output.
inline bool is_standard_output(const char* path) {
  return path != nullptr && std::strcmp(path, "-") == 0;
}

// Reads the whole command line into request. Nothing when the run can go
// on; else the status to end with, after --help, --version or a message and
// the usage on standard error.
std::optional<int> read_replay_command_line(CommandLine& line, ReplayRequest& request);

// The design's name in the exported file: --name, else the export file's
// base name, else the keys file's, else "design".
std::string export_name(const ReplayRequest& request);
