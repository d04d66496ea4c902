// designer on the window backend.
#include <filesystem>
#include <utility>

#include "backends/sdl/window_backend.h"
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "designer/design_state.h"
#include "designer/designer.h"
#include "designer/options.h"
#include "designer/session_choice.h"

namespace {

// What the window reads of the designer after each key, for its title and
// for undo and redo.
const ProgramWatch designer_watch{design_changed_since_last_look, picture_on_screen,
                                  design_title_state};

constexpr ProgramTexts designer_texts{
    .name = "designer",
    .arguments = designer_arguments,
    .purpose = "Arboria's fractal designer: shape a design of parts, then draw or paint it.",
    .details =
        "Keys, as the menu panel at the right lists them:\n"
        "  D  Draw     P  Paint     B  Both (Draw, then Paint)\n"
        "  Tab  Next Part: select the next part, or leave point mode\n"
        "  `    NextPoint: select the next point of the seed polygon (shown as ~)\n"
        "  Ins  Insert, Del  Delete: a part, or in point mode a point\n"
        "  *  Grow   /  Shrink   + -  Spin   ; '  Skew   [  Squish   ]  Stretch\n"
        "  arrow keys  move the selected part or point\n"
        "  Space, Backspace  move the menu cursor; Enter runs the row it is on\n"
        "  ESC  Quit\n"
        "ESC stops Draw and any key stops Paint; after a picture any key returns.\n"
        "Window keys: Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo (a step is a key that\n"
        "changed the design, the selection or the mode; pictures and menu moves go\n"
        "with the step before them), Alt+Enter full screen, PrintScreen or Ctrl+F5\n"
        "save the screen. The title says what is selected.\n"
        "Every run keeps its keys in a session file under\n"
        "$XDG_STATE_HOME/arboria/sessions (the latest 50 are kept, and none in which\n"
        "no key changed the design): --list-sessions lists them, --resume goes on\n"
        "with the latest, --resume N with the Nth, --session FILE with FILE, and\n"
        "replay turns one into a picture or an IFS file.\n",
    .manual = "arboria-designer",
    .options = designer_option_table,
};

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  DesignerOptions options;
  if (const auto status = read_designer_command_line(argc, argv, designer_texts, &options)) {
    return *status;
  }
  if (options.list_sessions) return print_session_list();
  if (options.session.mode == SessionRequest::Mode::resume_latest) {
    if (const auto status = choose_session_to_resume(options.resume_choice, &options.session)) {
      return *status;
    }
  }
  if (options.session.mode == SessionRequest::Mode::file) {
    options.window.title_note = std::filesystem::path(options.session.path).filename().string();
  }
  OpenSession session;
  if (const auto status = open_session(options.session, &session)) return *status;
  install_window_backend(options.window, std::move(session), designer_watch);
  // Undo and redo run the program again from its start, on the keys left.
  for (;;) {
    try {
      return designer_main();
    } catch (const RestartProgram&) {
      reset_designer();
    }
  }
}
