// replay PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE]
// Runs designer or triangle, unchanged, on the headless backend.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/png_writer.h"
#include "triangle/triangle.h"
#include "designer/designer.h"

namespace {

struct Program {
  const char* name;
  int (*run)();
};

constexpr Program programs[] = {
    {"designer", designer_main},
    {"triangle", triangle_main},
};

int usage(const char* message) {
  if (message != nullptr) std::fprintf(stderr, "replay: %s\n", message);
  std::fprintf(stderr,
               "usage: replay PROGRAM [--keys TEXT | --keys-file FILE] [--trace FILE] [--png FILE]\n"
               "programs:");
  for (const Program& p : programs) std::fprintf(stderr, " %s", p.name);
  std::fputc('\n', stderr);
  return 2;
}

const char* png_path = nullptr;

// The picture is written however the run ends.
int finish(int status) {
  std::fflush(stdout);
  if (png_path != nullptr && !write_screen_png(png_path)) return status != 0 ? status : 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(nullptr);
  const Program* program = nullptr;
  for (const Program& p : programs) {
    if (std::strcmp(argv[1], p.name) == 0) program = &p;
  }
  if (program == nullptr) return usage((std::string("unknown program '") + argv[1] + "'").c_str());

  std::string script;
  bool have_keys = false;
  const char* trace_path = nullptr;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return usage((option + " needs a value").c_str());
    const char* value = argv[++i];
    if (option == "--keys" || option == "--keys-file") {
      if (have_keys) return usage("give --keys or --keys-file once");
      have_keys = true;
      if (option == "--keys") {
        script = value;
      } else {
        std::ifstream in(value, std::ios::binary);
        if (!in) return usage((std::string("cannot read keys file ") + value).c_str());
        std::ostringstream text;
        text << in.rdbuf();
        script = text.str();
      }
    } else if (option == "--trace") {
      trace_path = value;
    } else if (option == "--png") {
      png_path = value;
    } else {
      return usage(("unknown option " + option).c_str());
    }
  }

  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_script(script, keys, error)) return usage(error.c_str());

  std::FILE* trace = nullptr;
  if (trace_path != nullptr) {
    trace = std::fopen(trace_path, "w");
    if (trace == nullptr) return usage((std::string("cannot write trace ") + trace_path).c_str());
  }
  start_headless(keys);
  set_trace(trace);
  int status = 0;
  try {
    status = program->run();
  } catch (const ScriptFinished&) {
    status = 0;
  }
  set_trace(nullptr);
  if (trace != nullptr && std::fclose(trace) != 0) {
    std::fprintf(stderr, "replay: cannot write trace %s\n", trace_path);
    status = status != 0 ? status : 1;
  }
  return finish(status);
}
