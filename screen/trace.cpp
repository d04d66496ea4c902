// The trace of screen calls: the file it goes to and the quoting of texts.
#include "screen/trace.h"

std::FILE* trace_file = nullptr;

void set_trace(std::FILE* trace) { trace_file = trace; }

void trace_quoted(std::FILE* file, const char* text) {
  std::fputc('"', file);
  for (const char* p = text; *p != '\0'; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\n') {
      std::fputs("\\n", file);
    } else if (byte == '\\' || byte == '"') {
      std::fputc('\\', file);
      std::fputc(byte, file);
    } else if (byte < 32 || byte > 126) {
      std::fprintf(file, "\\x%02x", byte);
    } else {
      std::fputc(byte, file);
    }
  }
  std::fputc('"', file);
}
