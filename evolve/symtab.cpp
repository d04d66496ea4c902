// Hashing, installing and looking up symbols, and storing a variable's value.
#include "evolve/symtab.h"

#include <cstdlib>
#include <cstring>

// Installing and looking up share one table of linked chains, and both choose the chain through
// symhash, so a name is found only while its text stays as it was when installed.
Symbol* symtab[symtab_size] = {};

int symhash(const char* name) {
  // GO gives 1, then 2 ^ 71 = 69, then 138 ^ 79 = 197, and 197 % 31 puts it in bucket 11.
  uint16_t h = 1;
  for (const char* c = name; *c != '\0'; ++c)
    h = static_cast<uint16_t>((h << 1) ^ static_cast<unsigned char>(*c));  // top bit falls off
  return h % symtab_size;
}

Symbol* syminstall(const char* name, uint8_t kind, SymbolAddress address, uint8_t type,
                   uint8_t flags, SettingLimit limit) {
  auto* symbol = static_cast<Symbol*>(std::calloc(1, sizeof(Symbol)));
  if (symbol == nullptr) return nullptr;
  const int bucket = symhash(name);
  symbol->name = name;
  symbol->kind = kind;
  symbol->address = address;
  symbol->type = type;
  symbol->flags = flags;
  symbol->limit = limit;
  symbol->next = symtab[bucket];  // the later symbol is met first
  symtab[bucket] = symbol;
  return symbol;
}

Symbol* symlook(const char* name) {
  for (Symbol* s = symtab[symhash(name)]; s != nullptr; s = s->next)
    if (std::strcmp(s->name, name) == 0) return s;
  return nullptr;
}

void symstore(const Symbol* symbol, int32_t value) {
  // Every other type is written as 32 bits, so a command's symbol must not come here. In 16 bits,
  // 65546 becomes 10.
  if (symbol->type == type_int16)
    *static_cast<int16_t*>(symbol->address.variable) = static_cast<int16_t>(value);  // low 16 bits
  else
    *static_cast<int32_t*>(symbol->address.variable) = value;
}
