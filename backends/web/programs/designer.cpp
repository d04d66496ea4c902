// designer on the page, through the browser backend; a design file the
// visitor opens, or a session's own design, is opened as the desktop opens it.
#include "designer/designer.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "backends/web/web_backend.h"
#include "designer/design.h"
#include "designer/design_state.h"
#include "designer/pointer_keys.h"
#include "designer/program.h"
#include "designer/session_kind.h"
#include "ifs/design_file_open.h"
#include "ifs/ifs_writer.h"

namespace {

std::string start_with_page_design(std::string_view text, std::string_view name,
                                   std::string* design_text) {
  OpenedFile file;
  const std::string problem = open_design_text(text, name, nullptr, file);
  if (!problem.empty()) return problem;
  start_with(file.opened);
  *design_text = file.design_text;
  return "";
}

std::string ifs_text;  // the latest web_design_ifs

// Out of line: every call made in main's try block goes through the page's
// JavaScript to be able to catch, and the whole program would be inlined
// there. Only this call needs to.
[[gnu::noinline]] int run_designer() { return designer_main(); }

}  // namespace

// What the page asks of the design while the program waits for a key: its
// parts, for the list of kept designs, and the design as an IFS file
// (Download IFS), named after name as a file of that name would be; ""
// when it cannot be written. The text stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t web_design_parts() { return design.part_count; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* web_design_ifs(const char* name) {
  std::string token = design_name_from_path(name);
  ifs_text = design_to_ifs(design, token.empty() ? "design" : token, menu_row);
  return ifs_text.c_str();
}

int main() {
  install_web_backend(designer_sessions, start_with_page_design,
                      {design_changed_since_last_look, picture_on_screen, design_title_state});
  set_pointer_hook(designer_pointer_event);
  // Undo and redo run the program again from its start, on the keys left,
  // and from the session's own design.
  for (;;) {
    try {
      return run_designer();
    } catch (const RestartProgram&) {
      reset_designer();
      start_web_design_again();
    }
  }
}
