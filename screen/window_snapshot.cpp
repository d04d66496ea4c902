// PrintScreen in the window: the screen as a PNG with a time-stamped name.
#include "screen/window_snapshot.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "screen/png_writer.h"

void save_screen_snapshot(const char* program) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string(program) + "-" + stamp;
  // Two saves within a second keep both pictures.
  std::string name = base + ".png";
  std::error_code error;
  for (int n = 2; std::filesystem::exists(name, error); ++n) {
    name = base + "-" + std::to_string(n) + ".png";
  }
  if (!write_screen_png(name.c_str())) return;  // it has said why
  const std::filesystem::path where = std::filesystem::absolute(name, error);
  std::fprintf(stderr, "Saved the screen to %s\n", error ? name.c_str() : where.c_str());
}
