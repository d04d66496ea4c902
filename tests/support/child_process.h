// A real program run in a child process, as a shell would start it.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The temporary folder that HOME names in a test program that links this
// file (XDG_STATE_HOME its state/, XDG_CONFIG_HOME its config/), set when the
// program starts so that every program it starts inherits them; removed at
// its end.
const std::string& test_home();

// In the child: becomes path, named argv0, with arguments after the name;
// ends with 127 when path cannot run.
[[noreturn]] void exec_program(const char* path, const std::string& argv0,
                               const std::vector<std::string>& arguments);

// The exit status of a wait status, or 128 + the signal number that ended it.
int exit_status_of(int wait_status);

// A temporary file holding text, to be read from its start.
std::FILE* file_holding(const std::string& text);

// Waits for child, calling meanwhile between looks; a child still running
// time_limit_s seconds later is killed. Returns exit_status_of its end.
int wait_with_time_limit(pid_t child, int time_limit_s, const std::function<void()>& meanwhile);

struct ChildRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// Runs path as argv0 with arguments, input on standard input and standard
// output and error caught in temporary files, and waits for its end.
// in_child runs in the child just before the program starts, for what else
// the run needs (limits, environment, other streams).
ChildRun run_child(const char* path, const std::string& argv0,
                   const std::vector<std::string>& arguments, const std::string& input,
                   const std::function<void()>& in_child = {});
