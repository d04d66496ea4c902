// The programs' window titles and icons, by the names they run as.
#include "backends/sdl/window_identity.h"

#include "backends/sdl/window_icons.h"

namespace {

// Looks up the name a program runs as in a small fixed table and hands back its title, icon and
// picture name; a name outside the table gets a title built from it and no icon.
struct KnownProgram {
  std::string_view built_name;
  std::string_view installed_name;
  const char* title;
  const uint8_t* icon;
  const char* picture_name;
};

const KnownProgram known_programs[] = {
    {"designer", "arboria-designer", "Arboria designer", designer_window_icon, "designer"},
    {"triangle", "arboria-triangle", "Arboria triangle", triangle_window_icon, "triangle"},
};

}  // namespace

WindowIdentity window_identity(std::string_view program) {
  for (const KnownProgram& known : known_programs) {
    if (program == known.built_name || program == known.installed_name) {
      return {known.title, known.icon, known.picture_name};
    }
  }
  // Answered apart, since the line below would give a title ending in a space and an empty picture
  // name.
  if (program.empty()) return {"Arboria", nullptr, "screen"};
  return {"Arboria " + std::string(program), nullptr, std::string(program)};
}
