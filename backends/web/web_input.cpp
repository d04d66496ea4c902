// Command lines typed on the page (evolve.html), in place of the terminal's
// line editor: the program sleeps (Asyncify) until the page hands over a
// line, which then goes out in the pieces that reading standard input with
// fgets would have made of it.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "evolve/commands.h"
#include "evolve/interpreter.h"
#include "evolve/statistics.h"
#include "evolve/terminal/line_editor.h"

namespace {

std::string typed;      // the last line typed, line feed included
size_t typed_used = 0;  // how much of it the pieces so far have taken

// The next line typed, as UTF-8 without its line feed, in memory the caller
// frees; 0 at the end of input (Ctrl+D on an empty line).
EM_ASYNC_JS(char*, web_page_read_line, (), {
  const line = await Module['page']['readLine']();
  if (line == null) return 0;
  const size = lengthBytesUTF8(line) + 1;
  const text = _malloc(size);
  stringToUTF8(line, text, size);
  return text;
});

}  // namespace

// The page's Stop: the GO that runs ends before its next generation. The
// page calls it while the program sleeps in a write.
extern "C" EMSCRIPTEN_KEEPALIVE void web_stop_go() { go_stop_requested = true; }

// The statistics rows of the generations run so far go out to the page
// (it calls this as each write of the program's output comes).
extern "C" EMSCRIPTEN_KEEPALIVE void web_write_statistics() {
  if (statistics_open) flush_statistics();
}

// The page is always there to type into.
bool start_line_editor(const char*) { return true; }

bool read_edited_line(char* buffer) {
  if (typed_used == typed.size()) {
    char* line = web_page_read_line();
    if (line == nullptr) return false;
    typed.assign(line);
    typed += '\n';
    typed_used = 0;
    std::free(line);
  }
  take_line_piece(typed, &typed_used, buffer);
  return true;
}
