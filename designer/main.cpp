// designer on the window backend.
#include <cstdio>
#include <string>
#include <utility>

#include "backends/sdl/window_backend.h"
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "designer/designer.h"
#include "designer/options.h"
#include "ifs/design_file_open.h"
#include "ifs/installed_designs.h"
#include "sessions/session_file.h"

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
        "FILE.ifs starts from a design of an IFS file in place of the built-in tree\n"
        "  (--name chooses one of several): a design replay exported comes back as\n"
        "  it was, any other becomes parts that fill the editing area, upright.\n"
        "  FILE may be an installed design's name alone: fern, koch, maple-leaf ...\n"
        "  (--list-designs lists them). The file's probabilities are not kept:\n"
        "  Paint weighs the parts by their area.\n"
        "Every run keeps its keys in a session file under\n"
        "$XDG_STATE_HOME/arboria/sessions (the latest 50 are kept): --resume goes on\n"
        "with the latest, --session FILE with FILE, and replay turns one into a\n"
        "picture or an IFS file.\n",
    .manual = "arboria-designer",
    .options = designer_option_table,
    .takes_operands = true,
};

void say(const std::string& what) { std::fprintf(stderr, "designer: %s\n", what.c_str()); }

int refuse(const std::string& what) {
  say(what);
  return command_line_status;
}

int list_designs() {
  for (const std::string& name : installed_design_names()) std::printf("%s\n", name.c_str());
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  DesignerOptions options;
  if (const auto status = read_designer_command_line(argc, argv, designer_texts, &options)) {
    return *status;
  }
  if (options.list_designs) return list_designs();
  OpenedFile file;
  if (options.design_file != nullptr) {
    const std::string problem = open_design_file(options.design_file, options.design_name, file);
    if (!problem.empty()) return refuse(problem);
    for (const std::string& note : file.notes) say(note);
    options.session.design_lines = session_design_lines(file.design_text);
  }
  OpenSession session;
  if (const auto status = open_session(options.session, &session)) return *status;
  // The session's own design, or, unrecorded, the file's.
  if (!session.design_text.empty()) {
    const std::string problem = start_with_session_design(session.design_text, session.path);
    if (!problem.empty()) {
      close_session(session, true);
      return refuse(problem);
    }
  } else if (options.design_file != nullptr) {
    start_with(file.opened);
  }
  install_window_backend(options.window, std::move(session));
  return designer_main();
}
