// designer on the page, through the browser backend.
#include "designer/designer.h"

#include "backends/web/web_backend.h"
#include "designer/design_state.h"
#include "designer/session_kind.h"

int main() {
  install_web_backend(designer_sessions,
                      {design_changed_since_last_look, picture_on_screen, design_title_state});
  // Undo and redo run the program again from its start, on the keys left.
  for (;;) {
    try {
      return designer_main();
    } catch (const RestartProgram&) {
      reset_designer();
    }
  }
}
