// The headless backend: the screen stays in memory and keys come from a
// script, typed when the program waits or, with <after N>, while it works.
#include "screen/headless.h"

#include <cstdlib>
#include <utility>

#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/memory_screen.h"

namespace {

class HeadlessBackend final : public Backend {
 public:
  void load(std::vector<ScriptKey> keys) {
    keys_ = std::move(keys);
    next_ = 0;
    checks_ = 0;
    counting_ = true;  // the first key counts from the start of the run
  }

  bool open_screen() override { return true; }
  void close_screen() override {}

  void wait_for_key() override {
    if (next_ >= keys_.size()) throw ScriptFinished{};
    deliver();
  }

  void before_key_check() override {
    if (next_ >= keys_.size() || keys_[next_].after <= 0 || !counting_) return;
    if (++checks_ >= keys_[next_].after) deliver();
  }

  void key_read() override {
    counting_ = true;
    checks_ = 0;
  }

 private:
  void deliver() {
    const ScriptKey& key = keys_[next_++];
    if (key.extended) {
      keyboard_type_extended(key.scan_code);
    } else {
      keyboard_type(key.code);
    }
    counting_ = false;  // the next key counts once this one is read
    checks_ = 0;
  }

  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
  int64_t checks_ = 0;
  bool counting_ = true;
};

HeadlessBackend headless_backend;
Backend* current_backend = &headless_backend;

struct NamedKey {
  const char* name;
  uint8_t code;
  bool extended;
};

constexpr NamedKey named_keys[] = {
    {"Esc", 27, false},   {"Tab", 9, false},     {"Enter", 13, false}, {"Backspace", 8, false},
    {"Space", 32, false}, {"lt", '<', false},    {"Up", 72, true},     {"Down", 80, true},
    {"Left", 75, true},   {"Right", 77, true},   {"Ins", 82, true},    {"Del", 83, true},
    {"Home", 71, true},   {"End", 79, true},     {"PgUp", 73, true},   {"PgDn", 81, true},
    {"F1", 59, true},     {"F2", 60, true},      {"F3", 61, true},     {"F4", 62, true},
    {"F5", 63, true},     {"F6", 64, true},      {"F7", 65, true},     {"F8", 66, true},
    {"F9", 67, true},     {"F10", 68, true},     {"F11", 133, true},   {"F12", 134, true},
};

// A decimal number of at most max, digits only; -1 when it is not one.
long parse_number(const std::string& text, long max) {
  if (text.empty() || text.size() > 9) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= max ? value : -1;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Key names and "after" are read in any case: <Esc>, <esc> and <ESC> are one key.
const NamedKey* find_named_key(const std::string& name) {
  for (const NamedKey& named : named_keys) {
    if (same_name(name, named.name)) return &named;
  }
  return nullptr;
}

// comments: a line that starts with '#' is skipped, as keys files have it.
bool parse_keys(const std::string& text, bool comments, std::vector<ScriptKey>& keys,
                std::string& error) {
  std::vector<ScriptKey> parsed;
  int32_t pending_after = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') continue;
    const bool line_start = i == 0 || text[i - 1] == '\n' || text[i - 1] == '\r';
    if (comments && line_start && c == '#') {
      const size_t end = text.find_first_of("\r\n", i);
      i = end == std::string::npos ? text.size() : end;
      continue;
    }
    ScriptKey key;
    if (c != '<') {
      if (c < 32 || c > 126) {
        error = "key script: character code " + std::to_string(c) + " is not printable ASCII";
        return false;
      }
      key.code = c;
    } else {
      const size_t close = text.find('>', i + 1);
      if (close == std::string::npos) {
        error = "key script: '<' at offset " + std::to_string(i) + " has no closing '>'";
        return false;
      }
      const std::string name = text.substr(i + 1, close - i - 1);
      i = close;
      if (name.size() >= 6 && same_name(name.substr(0, 6), "after ")) {
        const long n = parse_number(name.substr(6), 2147483647L);
        if (n < 1) {
          error = "key script: <" + name + "> needs a count of 1 or more";
          return false;
        }
        pending_after = static_cast<int32_t>(n);
        continue;
      }
      if (const NamedKey* named = find_named_key(name)) {
        key.extended = named->extended;
        (named->extended ? key.scan_code : key.code) = named->code;
      } else {
        const long n = parse_number(name, 255);
        if (n < 1) {
          error = "key script: unknown key <" + name + ">";
          return false;
        }
        key.code = static_cast<uint8_t>(n);
      }
    }
    key.after = pending_after;
    pending_after = 0;
    parsed.push_back(key);
  }
  if (pending_after != 0) {
    error = "key script: <after N> is not followed by a key";
    return false;
  }
  keys = std::move(parsed);
  return true;
}

}  // namespace

Backend& backend() { return *current_backend; }

void set_backend(Backend* backend) {
  current_backend = backend != nullptr ? backend : &headless_backend;
}

bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error) {
  return parse_keys(text, false, keys, error);
}

bool parse_key_file(const std::string& text, std::vector<ScriptKey>& keys, std::string& error) {
  return parse_keys(text, true, keys, error);
}

void start_headless(const std::vector<ScriptKey>& keys) {
  static const MemoryScreen fresh{};
  memory_screen = fresh;
  keyboard_reset();
  headless_backend.load(keys);
  set_backend(&headless_backend);
}

std::string run_headless(int (*program)(), const std::string& script, int* status) {
  std::vector<ScriptKey> keys;
  std::string error;
  if (!parse_key_script(script, keys, error)) return "error: " + error + "\n";
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* trace = open_memstream(&buffer, &size);
  start_headless(keys);
  set_trace(trace);
  int result = 0;
  try {
    result = program();
  } catch (const ScriptFinished&) {
    result = 0;
  }
  set_trace(nullptr);
  std::fclose(trace);
  std::string text(buffer, size);
  std::free(buffer);
  if (status != nullptr) *status = result;
  return text;
}
