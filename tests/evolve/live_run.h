// evolve running while a test types to it, on pipes or on a pseudo-terminal
// as at a user's terminal, and killed or left to end.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct LiveSetup {
  std::vector<std::string> arguments = {};  // after the program's name
  bool terminal = false;                    // a pseudo-terminal of 80 x 24 for all three streams
  std::vector<std::pair<std::string, std::string>> environment = {};  // set in the program's
};

class LiveEvolve {
 public:
  explicit LiveEvolve(const LiveSetup& setup);
  ~LiveEvolve();  // kills a program still running
  LiveEvolve(const LiveEvolve&) = delete;
  LiveEvolve& operator=(const LiveEvolve&) = delete;

  void type(const std::string& keys);

  // Reads the output until text comes after what earlier waits found; false
  // when the program ends or time_limit_s passes first. Carriage returns are
  // left out, so that a terminal's line ends read as "\n".
  bool wait_for(const std::string& text, int time_limit_s = 30);

  // On a terminal: waits until the program reads it key by key (the line
  // editor has left canonical mode), so that what is typed next reaches the
  // editor and not the terminal's own line editing. False after time_limit_s.
  bool wait_for_key_reading(int time_limit_s = 30);

  void kill_now();
  int wait_for_exit(int time_limit_s = 30);  // exit status, or 128 + signal number

  const std::string& output() const { return output_; }  // without carriage returns

 private:
  bool read_some(int time_limit_ms);

  pid_t child_ = -1;
  int to_program_ = -1;
  int from_program_ = -1;  // the same descriptor as to_program_ on a terminal
  std::string output_;
  size_t searched_ = 0;  // the output before this was matched by an earlier wait
};
