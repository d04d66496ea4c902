// The configuration folder by the desktop's rule, read from the environment.
#include "backends/sdl/window_config.h"

#include <cstdlib>

std::string user_config_folder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config";
  return "";
}
