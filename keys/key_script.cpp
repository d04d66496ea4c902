// The key-script reader: printable characters as themselves, keys by name
// between '<' and '>', <after N> before a key that comes while the program works.
#include "keys/key_script.h"

#include <utility>

#include "keys/key_codes.h"

namespace {

struct NamedKey {
  const char* name;
  uint8_t code;
  bool extended;
};

constexpr NamedKey named_keys[] = {
    {"Esc", escape_key, false},
    {"Tab", tab_key, false},
    {"Enter", enter_key, false},
    {"Backspace", backspace_key, false},
    {"Space", space_key, false},
    {"lt", '<', false},
    {"Up", scan_up, true},
    {"Down", scan_down, true},
    {"Left", scan_left, true},
    {"Right", scan_right, true},
    {"Ins", scan_insert, true},
    {"Del", scan_delete, true},
    {"Home", scan_home, true},
    {"End", scan_end, true},
    {"PgUp", scan_page_up, true},
    {"PgDn", scan_page_down, true},
    {"F1", scan_function_key(1), true},
    {"F2", scan_function_key(2), true},
    {"F3", scan_function_key(3), true},
    {"F4", scan_function_key(4), true},
    {"F5", scan_function_key(5), true},
    {"F6", scan_function_key(6), true},
    {"F7", scan_function_key(7), true},
    {"F8", scan_function_key(8), true},
    {"F9", scan_function_key(9), true},
    {"F10", scan_function_key(10), true},
    {"F11", scan_function_key(11), true},
    {"F12", scan_function_key(12), true},
};

// A decimal number of at most max, digits only; -1 when it is not one.
long parse_number(const std::string& text, long max) {
  if (text.empty() || text.size() > 10) return -1;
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

// No key name is nearly this long; a longer one is refused where it stands.
constexpr size_t longest_key_name = 32;

bool is_printable(uint8_t c) { return c >= 32 && c <= 126; }

bool parse_keys(const std::string& text, bool keys_file, std::vector<ScriptKey>& keys,
                std::string& error) {
  KeyScriptReader reader(keys_file);
  if (!reader.read(text) || !reader.finish()) {
    error = reader.error();
    return false;
  }
  keys = std::move(reader.keys());
  return true;
}

}  // namespace

bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error) {
  return parse_keys(text, false, keys, error);
}

bool parse_key_file(const std::string& text, std::vector<ScriptKey>& keys, std::string& error) {
  return parse_keys(text, true, keys, error);
}

bool KeyScriptReader::read(std::string_view piece) {
  for (const char c : piece) {
    if (!take(static_cast<uint8_t>(c))) return false;
  }
  return !failed_;
}

bool KeyScriptReader::finish() {
  if (failed_) return false;
  if (in_name_) return fail(name_offset_, opening() + " has no closing '>'");
  if (pending_after_ != 0) return fail(after_offset_, "<after N> is not followed by a key");
  return true;
}

bool KeyScriptReader::take(uint8_t c) {
  if (failed_) return false;
  const uint64_t offset = offset_++;
  if (in_comment_) {
    // A comment may hold any text, but a NUL byte is no text at all.
    if (c == 0) return fail(offset, "character code 0 cannot be in a keys file");
    if (c == '\n' || c == '\r') {
      in_comment_ = false;
      line_start_ = true;
    }
    return true;
  }
  if (in_name_) return take_name(c);
  const bool line_start = line_start_;
  line_start_ = c == '\n' || c == '\r';
  if (line_start_) return true;  // line ends are skipped
  if (keys_file_ && line_start && c == '#') {
    in_comment_ = true;
    return true;
  }
  if (c == '<') {
    in_name_ = true;
    name_offset_ = offset;
    name_.clear();
    return true;
  }
  if (!is_printable(c)) {
    return fail(offset, "character code " + std::to_string(c) + " is not printable ASCII");
  }
  return add(ScriptKey{.code = c});
}

// A name holds printable characters only, so a line end or a binary byte
// before the '>' shows at once that none will close it into a key.
bool KeyScriptReader::take_name(uint8_t c) {
  if (c == '>') {
    in_name_ = false;
    return end_name();
  }
  if (!is_printable(c)) {
    return fail(name_offset_,
                opening() + " has no closing '>' before character code " + std::to_string(c));
  }
  if (name_.size() == longest_key_name) {
    return fail(name_offset_, opening() + " opens a name longer than any key's");
  }
  name_ += static_cast<char>(c);
  return true;
}

bool KeyScriptReader::end_name() {
  if (name_.size() >= 5 && same_name(name_.substr(0, 5), "scan ")) {
    const long n = parse_number(name_.substr(5), 255);
    if (n < 1) return fail(name_offset_, "<" + name_ + "> needs a scan code from 1 to 255");
    return add(ScriptKey{.extended = true, .scan_code = static_cast<uint8_t>(n)});
  }
  if (name_.size() >= 6 && same_name(name_.substr(0, 6), "after ")) {
    // Up to the largest count a recording writes.
    const long n = parse_number(name_.substr(6), 2147483647L);
    if (n < 1) return fail(name_offset_, "<" + name_ + "> needs a count from 1 to 2147483647");
    pending_after_ = static_cast<int32_t>(n);
    after_offset_ = name_offset_;
    return true;
  }
  ScriptKey key;
  if (const NamedKey* named = find_named_key(name_)) {
    key.extended = named->extended;
    (named->extended ? key.scan_code : key.code) = named->code;
  } else {
    const long n = parse_number(name_, 255);
    if (n < 1) return fail(name_offset_, "unknown key <" + name_ + ">");
    key.code = static_cast<uint8_t>(n);
  }
  return add(key);
}

bool KeyScriptReader::add(ScriptKey key) {
  key.after = pending_after_;
  pending_after_ = 0;
  keys_.push_back(key);
  return true;
}

bool KeyScriptReader::fail(uint64_t offset, const std::string& what) {
  failed_ = true;
  error_reason_ = what;
  error_offset_ = offset;
  error_ = keys_file_ ? "byte " + std::to_string(offset + 1) + ": " + what : "key script: " + what;
  return false;
}

// The '<' of the name being read; a keys file's errors say where already.
std::string KeyScriptReader::opening() const {
  return keys_file_ ? "'<'" : "'<' at offset " + std::to_string(name_offset_);
}

std::string script_text(const ScriptKey& key) {
  std::string text = key.after > 0 ? "<after " + std::to_string(key.after) + ">" : "";
  for (const NamedKey& named : named_keys) {
    if (named.extended == key.extended && named.code == (key.extended ? key.scan_code : key.code))
      return text + "<" + named.name + ">";
  }
  if (key.extended) return text + "<Scan " + std::to_string(key.scan_code) + ">";
  if (is_printable(key.code)) return text + static_cast<char>(key.code);
  return text + "<" + std::to_string(key.code) + ">";
}
