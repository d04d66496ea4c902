// The film encoder module is found by a fixed path from render's own
// executable, never through the environment or the working folder, so that
// what encodes a film is the module installed with the program. It stays
// loaded to the end: FFmpeg's libraries are not made to be unloaded.
#include "render/film_output.h"

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include "render/film_encoder.h"

struct FilmModule {
  decltype(&arboria_film_open) open = nullptr;
  decltype(&arboria_film_add) add = nullptr;
  decltype(&arboria_film_finish) finish = nullptr;
  decltype(&arboria_film_close) close = nullptr;
};

namespace {

bool ends_with(const std::string& path, const char* ending) {
  const size_t length = std::char_traits<char>::length(ending);
  return path.size() >= length &&
         strncasecmp(path.c_str() + path.size() - length, ending, length) == 0;
}

// The module's path from the executable's, or "" when the system does not say where that is.
std::string module_path() {
  std::string program(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<size_t>(length) >= program.size()) return "";
  program.resize(static_cast<size_t>(length));  // with no link in it
  const size_t folder = program.rfind('/');
  const size_t prefix = folder == 0 ? 0 : program.rfind('/', folder - 1);
  if (prefix == std::string::npos) return "";
  return program.substr(0, prefix + 1) + FILM_ENCODER_FROM_PREFIX;
}

template <typename Call>
bool find_call(void* library, const char* name, Call& call) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  return call != nullptr;
}

// The module's calls, loaded once; nullptr with why not in problem.
const FilmModule* load_module(std::string& problem) {
  static FilmModule module;
  static std::string why_not = "not loaded";
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string path = module_path();
    void* library = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    decltype(&arboria_film_interface) interface = nullptr;
    if (path.empty()) {
      why_not = "the system does not say where render itself is";
    } else if (library == nullptr) {
      const char* error = dlerror();
      why_not = error != nullptr ? error : path + " cannot be loaded";
    } else if (!find_call(library, "arboria_film_interface", interface) ||
               interface() != film_encoder_interface ||
               !find_call(library, "arboria_film_open", module.open) ||
               !find_call(library, "arboria_film_add", module.add) ||
               !find_call(library, "arboria_film_finish", module.finish) ||
               !find_call(library, "arboria_film_close", module.close)) {
      why_not = path + " is of another version of render";
    } else {
      why_not.clear();
    }
    if (!why_not.empty()) {
      why_not =
          "a .webm or .mp4 film needs render's film encoder (a folder of PNG frames does "
          "not): " +
          why_not;
    }
  }
  problem = why_not;
  return why_not.empty() ? &module : nullptr;
}

}  // namespace

FilmFormat film_format(const std::string& path) {
  if (ends_with(path, ".webm")) return FilmFormat::webm;
  if (ends_with(path, ".mp4")) return FilmFormat::mp4;
  return FilmFormat::folder;
}

FilmWriter::~FilmWriter() {
  if (encoder_ != nullptr) module_->close(encoder_);
}

std::string FilmWriter::open(std::FILE* file, FilmFormat format, uint32_t width, uint32_t height) {
  std::string problem;
  module_ = load_module(problem);
  if (module_ == nullptr) return problem;
  const char* why_not = nullptr;
  encoder_ = module_->open(file, format == FilmFormat::webm, width, height, &why_not);
  return encoder_ != nullptr ? "" : why_not;
}

bool FilmWriter::add(const std::vector<uint8_t>& rgb) { return module_->add(encoder_, rgb.data()); }

bool FilmWriter::finish() { return module_->finish(encoder_); }
