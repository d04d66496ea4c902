// designer on the window backend.
#include <utility>

#include "backends/sdl/window_backend.h"
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "designer/designer.h"
#include "designer/options.h"
#include "designer/pointer_keys.h"

namespace {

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
        "The mouse: a click on a menu row types its key (the right button the second\n"
        "on Spin and Skew), a click on a part selects it, a drag moves what is\n"
        "selected, the wheel grows or shrinks (Shift spins, Ctrl stretches, Alt\n"
        "skews), a click ends a picture. Touch: tap, drag, pinch and twist.\n"
        "Every run keeps its keys in a session file under\n"
        "$XDG_STATE_HOME/arboria/sessions (the latest 50 are kept): --resume goes on\n"
        "with the latest, --session FILE with FILE, and replay turns one into a\n"
        "picture or an IFS file.\n",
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
  OpenSession session;
  if (const auto status = open_session(options.session, &session)) return *status;
  install_window_backend(options.window, std::move(session));
  set_pointer_hook(designer_pointer_event);
  return designer_main();
}
