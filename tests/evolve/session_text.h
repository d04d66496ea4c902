// What whole sessions of the real program show, for comparing runs with.
#pragma once
#include <string>
#include <vector>

inline const std::string destroying = "Warning: Destroying old population...\n";

// What standard output shows when each read is answered by one of outputs:
// every read is preceded by the prompt, the last one included.
inline std::string after_prompts(const std::vector<std::string>& outputs) {
  std::string text;
  for (const std::string& output : outputs) text += "\nOK\n" + output;
  return text;
}

inline std::string generations(int first, int count) {
  std::string text;
  for (int g = first; g < first + count; ++g) text += "Generation " + std::to_string(g) + "\n";
  return text;
}

// Every gene the letter H: the run no longer depends on the clock's seed
// (LEN 10 matches H at positions 0 and 6, fitness 2 each).
inline const std::string all_h = "LOWA=72\nHIA=72\n";

inline std::string h_lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "2\t\t H H H H H H H H H H\n";
  return text;
}
