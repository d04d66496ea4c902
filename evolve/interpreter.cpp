// Reading and executing command lines.
#include "evolve/interpreter.h"

#include <cstring>

#include "evolve/chars.h"
#include "evolve/decimal.h"
#include "evolve/messages.h"
#include "evolve/population.h"

namespace {

char* skip_blanks(char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

}  // namespace

bool read_line(char* buffer, std::FILE* stream) {
  // fgets stores at most 78 characters here and leaves the rest of a longer line in the stream,
  // where the next call takes it as a line of its own.
  if (std::fgets(buffer, line_size - 1, stream) == nullptr) return false;
  const size_t length = std::strlen(buffer);
  if (length > 0 && buffer[length - 1] == '\n') buffer[length - 1] = '\0';
  return true;
}

void take_line_piece(const std::string& typed, size_t* used, char* buffer) {
  // As fgets with a count of line_size - 1 would take it.
  size_t length = 0;
  // Of 100 characters typed without a line feed, the first call takes 78 and the next 22. After
  // exactly 78 characters the line feed is left over and makes an empty piece, which execmd
  // ignores.
  while (length < line_size - 2 && *used < typed.size()) {
    const char c = typed[(*used)++];
    buffer[length++] = c;
    if (c == '\n') break;
  }
  if (length > 0 && buffer[length - 1] == '\n') --length;
  buffer[length] = '\0';
}

bool readcmd(char* buffer, LineReader reader) {
  std::fputs("\nOK\n", stdout);
  flush_output();  // the prompt shows before the program waits
  if (reader != nullptr) return reader(buffer);
  if (read_line(buffer, stdin)) return true;
  check_input();
  return false;
}

void execmd(char* line) {
  char* p = skip_blanks(line);
  // Upper-casing the whole line before the lookup is what lets commands be typed in any case; the
  // argument changes with it.
  for (char* c = p; *c != '\0'; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  if (*p == '\0') return;
  char* const name = p;
  while (is_letter(*p) || is_digit(*p)) ++p;
  char rest[line_size];
  // The remainder is copied before the name is terminated, because the terminator overwrites the
  // character right after the name: in LEN=5 that is the '=' which the assignment test below still
  // needs.
  std::strncpy(rest, p, line_size - 1);
  rest[line_size - 1] = '\0';
  *p = '\0';
  char* argument = skip_blanks(rest);

  const Symbol* symbol = symlook(name);
  if (symbol == nullptr) {
    warning("No such command/variable");
  } else if (symbol->kind == kind_command) {
    symbol->address.routine(argument);
  } else if (*argument == '=') {
    exevset(symbol, skip_blanks(argument + 1));
  } else {
    exerun(symbol);  // anything after the name is ignored
  }
}

// Each check returns before anything is stored, so a refused assignment leaves the variable and
// the population as they were.
void exevset(const Symbol* symbol, const char* text) {
  if (symbol->flags & flag_read_only) {
    warning("Can't set that variable");
    return;
  }
  if (symbol->type != type_int16 && symbol->type != type_int32) fatal("strange mode in exevset");
  int32_t value = 0;
  if (!scan_decimal(text, &value)) {
    warning("error in scanning RHS of '='");  // the old population stays
    return;
  }
  // A 16-bit variable holds the low 16 bits.
  const int32_t held = symbol->type == type_int16 ? static_cast<int16_t>(value) : value;
  // The limit is tested on the value the variable would hold: 65546 for a 16-bit variable is
  // judged as 10.
  if (symbol->limit.allows != nullptr && !symbol->limit.allows(held)) {
    warning(symbol->limit.refusal);
    return;
  }
  if (symbol->flags & flag_rebuild)
    rebuildpop(symbol, value);
  else
    symstore(symbol, value);
}

// The symbol's type selects the pointer cast, so it must match the variable's real width.
void exerun(const Symbol* symbol) {
  if (symbol->type == type_int16)
    std::printf("%d\n", *static_cast<const int16_t*>(symbol->address.variable));
  else if (symbol->type == type_int32)
    std::printf("%ld\n", static_cast<long>(*static_cast<const int32_t*>(symbol->address.variable)));
  else
    fatal("strange mode in exerun");
}
