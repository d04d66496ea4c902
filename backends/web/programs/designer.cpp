// designer on the page, through the browser backend; a design file the
// visitor opens, or a session's own design, is opened as the desktop opens it.
#include "designer/designer.h"

#include <string>
#include <string_view>

#include "backends/web/web_backend.h"
#include "designer/design_state.h"
#include "designer/pointer_keys.h"
#include "designer/session_kind.h"
#include "ifs/design_file_open.h"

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

}  // namespace

int main() {
  install_web_backend(designer_sessions, start_with_page_design,
                      {design_changed_since_last_look, picture_on_screen, design_title_state});
  set_pointer_hook(designer_pointer_event);
  // Undo and redo run the program again from its start, on the keys left,
  // and from the session's own design.
  for (;;) {
    try {
      return designer_main();
    } catch (const RestartProgram&) {
      reset_designer();
      start_web_design_again();
    }
  }
}
