// make_icons HICOLOR_FOLDER WINDOW_ICONS_SOURCE SIZE...
// Draws designer's and triangle's icons with their own code on the headless
// backend: HICOLOR_FOLDER/<N>x<N>/apps/<name>.png for every size, and the
// C++ source of the window icons' pixels (backends/sdl/window_icons.h).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl/window_icons.h"
#include "common/rand.h"
#include "designer/designer.h"
#include "screen/headless_run.h"
#include "screen/memory_screen.h"
#include "tools/icons/icon_picture.h"
#include "tools/icons/icon_png.h"
#include "triangle/triangle.h"

namespace {

struct IconSource {
  const char* icon_name;    // in the icon theme
  const char* window_icon;  // the array in backends/sdl/window_icons.h
  int (*run)();
  const char* keys;  // leave the picture on the screen at the next key wait
  int rows;          // the screen rows that hold it
  bool on_black;     // as on the screen, not on a transparent background
};

// The drawn pictures: their lines stay clear when small, where painted dots
// blur into a cloud.
constexpr IconSource icon_sources[] = {
    // The tree, green and brown, reads on any background.
    {"org.arboria.designer", "designer_window_icon", designer_main, "D", screen_height, false},
    // A white triangle would vanish on a light one. Its message on the last
    // text row is left out.
    {"org.arboria.triangle", "triangle_window_icon", triangle_main, "", screen_height - cell_height,
     true},
};

// Of the pixels a picture touches, the share below the opacity that becomes
// fully opaque.
constexpr int opaque_from_percent = 75;

int fail(const std::string& what) {
  std::fprintf(stderr, "make_icons: %s\n", what.c_str());
  return 1;
}

// The program's picture as the square icon source; empty if it drew nothing.
RgbaImage draw_picture(const IconSource& source) {
  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_script(source.keys, keys, error)) return {};
  common::srand(1);                                            // as at the program's start
  run_headless_program(source.run, std::move(keys), nullptr);  // ends waiting on the picture
  return square_of_content(source.rows);
}

RgbaImage icon_of(const RgbaImage& picture, int size, bool on_black) {
  RgbaImage icon = scale_down(picture, size);
  raise_opacity(icon, opaque_from_percent);
  if (on_black) put_on_black(icon);
  return icon;
}

void write_array(std::FILE* file, const char* name, const RgbaImage& icon) {
  std::fprintf(file, "\nconst uint8_t %s[window_icon_bytes] = {", name);
  for (size_t i = 0; i < icon.rgba.size(); ++i) {
    std::fprintf(file, "%s0x%02x,", i % 16 == 0 ? "\n   " : "", icon.rgba[i]);
  }
  std::fprintf(file, "\n};\n");
}

// Writes path whole or not at all, through a temporary file beside it.
bool write_window_icons(const std::string& path, const std::vector<RgbaImage>& icons) {
  return write_whole_file(path, [&](std::FILE* file) {
    std::fprintf(file,
                 "// The window icons' pixels, written by make_icons (tools/icons); do not edit.\n"
                 "#include \"backends/sdl/window_icons.h\"\n");
    for (size_t i = 0; i < icons.size(); ++i)
      write_array(file, icon_sources[i].window_icon, icons[i]);
    return true;
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return fail("usage: make_icons HICOLOR_FOLDER WINDOW_ICONS_SOURCE SIZE...");
  const std::filesystem::path hicolor = argv[1];
  const std::string window_icons_source = argv[2];
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*argv[i] == '\0' || *end != '\0' || size < 1 || size > 1024) {
      return fail(std::string("not an icon size: ") + argv[i]);
    }
    sizes.push_back(static_cast<int>(size));
  }
  // The programs beep on standard output; the build log is no place for it.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return fail("cannot silence the programs");

  std::vector<RgbaImage> window_icons;
  for (const IconSource& source : icon_sources) {
    const RgbaImage picture = draw_picture(source);
    if (picture.rgba.empty()) return fail(std::string(source.icon_name) + ": nothing was drawn");
    for (int size : sizes) {
      const std::string edge = std::to_string(size);
      const std::filesystem::path folder = hicolor / (edge + "x" + edge) / "apps";
      const std::filesystem::path path = folder / (std::string(source.icon_name) + ".png");
      std::error_code error;
      std::filesystem::create_directories(folder, error);
      if (error) return fail("cannot make " + folder.string() + ": " + error.message());
      if (!write_icon_png(icon_of(picture, size, source.on_black), path.string())) {
        return fail("cannot write " + path.string() + ": " + std::strerror(errno));
      }
    }
    window_icons.push_back(icon_of(picture, window_icon_size, source.on_black));
  }
  if (!write_window_icons(window_icons_source, window_icons)) {
    return fail("cannot write " + window_icons_source + ": " + std::strerror(errno));
  }
  return 0;
}
