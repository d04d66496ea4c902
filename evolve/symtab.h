// The symbol table: names of variables and commands in 31 hashed chains.
#pragma once
#include <cstdint>

// A command routine gets the argument text of its line; it may be empty.
using CommandRoutine = void (*)(const char* text);

// Where a symbol's meaning lives: a variable's value or a command's routine.
union SymbolAddress {
  void* variable = nullptr;
  CommandRoutine routine;
};

enum SymbolKind : uint8_t { kind_variable = 1, kind_command = 2 };
enum SymbolType : uint8_t { type_command = 0, type_int16 = 1, type_int32 = 3 };
enum SymbolFlags : uint8_t { flag_none = 0, flag_read_only = 1, flag_rebuild = 2 };

// The values a 16-bit setting can take: assigning one that allows refuses
// stores nothing and gives the warning refusal. Without allows, any value.
struct SettingLimit {
  bool (*allows)(int32_t value) = nullptr;  // the value as the variable would hold it
  const char* refusal = nullptr;
};

struct Symbol {
  const char* name = nullptr;  // upper case; constant text, not copied
  Symbol* next = nullptr;      // next symbol in the same bucket
  uint8_t kind = 0;
  SymbolAddress address;
  uint8_t type = 0;
  uint8_t flags = 0;
  SettingLimit limit;
};

constexpr int symtab_size = 31;
extern Symbol* symtab[symtab_size];

// Bucket of a name, 0 to 30.
int symhash(const char* name);

// Puts a new symbol at the head of its bucket; none when memory runs out.
Symbol* syminstall(const char* name, uint8_t kind, SymbolAddress address, uint8_t type,
                   uint8_t flags, SettingLimit limit);

// The symbol of exactly this name, or none.
Symbol* symlook(const char* name);

// Stores value in a variable's memory; a 16-bit variable holds its low 16 bits.
void symstore(const Symbol* symbol, int32_t value);
