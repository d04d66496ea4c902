// The line editor: libedit reads a whole line, which then goes out in the
// pieces that reading standard input with fgets would have made of it.
#include "evolve/terminal/line_editor.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "evolve/history_file.h"
#include "evolve/interpreter.h"
#include "evolve/messages.h"

namespace {

EditLine* editor = nullptr;
History* line_history = nullptr;
HistEvent event;
int history_folder = -1;

std::string typed;      // the last line typed, line feed included
size_t typed_used = 0;  // how much of it the pieces so far have taken

constexpr int history_size = 1000;

// readcmd has written the prompt already: the editor's own stays empty.
const char* no_prompt(EditLine*) { return ""; }

void load_history() {
  history_folder = open_private_folder(state_folder());
  if (history_folder < 0) return;  // the history lasts for this session only
  std::FILE* file = open_history_for_reading(history_folder);
  if (file == nullptr) return;
  // libedit loads only by name; this name is the descriptor just opened.
  const std::string name = "/proc/self/fd/" + std::to_string(fileno(file));
  history(line_history, &event, H_LOAD, name.c_str());
  std::fclose(file);
}

void save_history() {
  if (history_folder < 0) return;
  std::FILE* file = begin_history_save(history_folder);
  if (file == nullptr) return;
  history(line_history, &event, H_SAVE_FP, file);
  end_history_save(history_folder, file);  // a history that cannot be saved is no reason to stop
}

void remember(const std::string& line) {
  std::string entry = line;
  if (!entry.empty() && entry.back() == '\n') entry.pop_back();
  if (entry.find_first_not_of(" \t\r\v\f") == std::string::npos) return;  // blank lines
  history(line_history, &event, H_ENTER, entry.c_str());
  save_history();
}

void stop_line_editor() {
  el_end(editor);  // the terminal as it was
  history_end(line_history);
}

}  // namespace

bool start_line_editor(const char* program_name) {
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  editor = el_init(program_name, stdin, stdout, stderr);
  line_history = history_init();
  if (editor == nullptr || line_history == nullptr) {
    if (editor != nullptr) el_end(editor);
    if (line_history != nullptr) history_end(line_history);
    return false;
  }
  history(line_history, &event, H_SETSIZE, history_size);
  history(line_history, &event, H_SETUNIQUE, 1);  // a line run again is kept once
  el_set(editor, EL_EDITOR, "emacs");
  el_set(editor, EL_SIGNAL, 1);  // the terminal is restored when a signal ends the program
  el_set(editor, EL_PROMPT, no_prompt);
  el_set(editor, EL_HIST, history, line_history);
  el_set(editor, EL_BIND, "^R", "em-inc-search-prev", nullptr);
  // Home, End and Delete as more terminals send them; the arrows and the
  // other forms of Home and End are bound already.
  el_set(editor, EL_BIND, "\033[1~", "ed-move-to-beg", nullptr);
  el_set(editor, EL_BIND, "\033[4~", "ed-move-to-end", nullptr);
  el_set(editor, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
  el_source(editor, nullptr);  // the user's ~/.editrc, when there is one
  load_history();
  std::atexit(stop_line_editor);
  return true;
}

bool read_edited_line(char* buffer) {
  if (typed_used == typed.size()) {
    int count = 0;
    const char* line = nullptr;
    do {
      line = el_gets(editor, &count);
    } while (count < 0 && errno == EINTR);  // a signal the program lives through
    if (count < 0) fatal_because("cannot read input", errno);
    if (line == nullptr || count == 0) return false;
    typed.assign(line, static_cast<size_t>(count));
    typed_used = 0;
    remember(typed);
  }
  take_line_piece(typed, &typed_used, buffer);
  return true;
}
