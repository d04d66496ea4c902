// designer on the window backend.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "backends/sdl/window_backend.h"
#include "common/command_line.h"
#include "common/standard_streams.h"
#include "designer/design_state.h"
#include "designer/designer.h"
#include "designer/options.h"
#include "designer/pointer_keys.h"
#include "designer/session_choice.h"
#include "ifs/design_file_open.h"
#include "ifs/installed_designs.h"
#include "sessions/session_file.h"

namespace {

// What the window reads of the designer after each key, for its title and
// for undo and redo.
const ProgramWatch designer_watch{design_changed_since_last_look, picture_on_screen,
                                  design_title_state};

// takes_operands goes with the design FILE, of which read_designer_command_line accepts one.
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
        "FILE.ifs starts from a design of an IFS file in place of the built-in tree\n"
        "  (--name chooses one of several): a design replay exported comes back as\n"
        "  it was, any other becomes parts that fill the editing area, upright.\n"
        "  FILE may be an installed design's name alone: fern, koch, maple-leaf ...\n"
        "  (--list-designs lists them). The file's probabilities are not kept:\n"
        "  Paint weighs the parts by their area.\n"
        "Window keys: Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo (a step is a key that\n"
        "changed the design, the selection or the mode; pictures and menu moves go\n"
        "with the step before them), Alt+Enter full screen, PrintScreen or Ctrl+F5\n"
        "save the screen. The title says what is selected.\n"
        "Every run keeps its keys in a session file under\n"
        "$XDG_STATE_HOME/arboria/sessions (the latest 50 are kept, and none in which\n"
        "no key changed the built-in design): --list-sessions lists them, --resume\n"
        "goes on with the latest, --resume N with the Nth, --session FILE with FILE,\n"
        "and replay turns one into a picture or an IFS file.\n",
    .manual = "arboria-designer",
    .options = designer_option_table,
    .takes_operands = true,
};

// Messages go to stderr, which keeps the list of designs on stdout free of them.
void say(const std::string& what) { std::fprintf(stderr, "designer: %s\n", what.c_str()); }

// Reports and yields the exit status in one step, so main can return it directly.
int refuse(const std::string& what) {
  say(what);
  return command_line_status;
}

int list_designs() {
  for (const std::string& name : installed_design_names()) std::printf("%s\n", name.c_str());
  // Buffered output may fail only when it is flushed, so both the flush and the stream's error
  // flag decide the status.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  keep_standard_streams_open();
  DesignerOptions options;
  // The test is for the presence of a status, not its value: a status of 0 also ends the program
  // here.
  if (const auto status = read_designer_command_line(argc, argv, designer_texts, &options)) {
    return *status;
  }
  // Both lists are answered before a session is opened, so asking for one starts no session.
  if (options.list_designs) return list_designs();
  if (options.list_sessions) return print_session_list();
  OpenedFile file;
  if (options.design_file != nullptr) {
    // An empty string means success. The file is read before the session is opened, so a design
    // that can't be read is refused with no session to close.
    const std::string problem = open_design_file(options.design_file, options.design_name, file);
    if (!problem.empty()) return refuse(problem);
    for (const std::string& note : file.notes) say(note);
    // The design travels with the session request as lines of text, taken from what was just
    // opened.
    options.session.design_lines = session_design_lines(file.design_text);
  }
  if (options.session.mode == SessionRequest::Mode::resume_latest) {
    // The request is passed by pointer, so this has to come before the test for file mode below,
    // which then sees the request as the choice left it.
    if (const auto status = choose_session_to_resume(options.resume_choice, &options.session)) {
      return *status;
    }
  }
  if (options.session.mode == SessionRequest::Mode::file) {
    // The title gets the last part of the path alone: for saved/oak.txt it is oak.txt.
    options.window.title_note = std::filesystem::path(options.session.path).filename().string();
  }
  OpenSession session;
  if (const auto status = open_session(options.session, &session)) return *status;
  // The session's own design, or, unrecorded, the file's: every run starts
  // from it, the first and those that undo and redo start again.
  if (!session.design_text.empty()) {
    // This fills the same file object as the command line's design did, so a design recorded in
    // the session takes its place.
    const std::string problem = open_design_text(session.design_text, session.path, nullptr, file);
    if (!problem.empty()) {
      // The session is already open and still belongs to main here, so it is closed before the
      // refusal.
      close_session(session, true);
      return refuse(problem);
    }
  }
  // Worked out before the session is moved into the backend, because its design_text can't be
  // relied on after the move.
  const bool own_design = !session.design_text.empty() || options.design_file != nullptr;
  // The backend takes over the session; main must not use it from here on.
  install_window_backend(options.window, std::move(session), designer_watch);
  set_pointer_hook(designer_pointer_event);
  for (;;) {
    // Has to be repeated on each pass, since reset_designer puts the starting design back. The
    // opened file lives outside the loop for that reason.
    if (own_design) start_with(file.opened);
    try {
      // A normal Quit, or a failure to set the video mode, returns from main here; only
      // RestartProgram leads to another pass.
      return designer_main();
    } catch (const RestartProgram&) {
      // The designer keeps its state in globals, which would otherwise carry over into the next
      // run. When the exception passes through draw_fractal, unwinding its guards has already
      // brought draw_depth back to 0.
      reset_designer();
    }
  }
}
