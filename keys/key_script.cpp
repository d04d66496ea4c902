// The key-script reader: printable characters as themselves, keys by name
// between '<' and '>', <after N> before a key that comes while the program works.
#include "keys/key_script.h"

#include <optional>
#include <utility>

#include "keys/key_codes.h"

namespace {

struct NamedKey {
  std::string_view name;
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
long parse_number(std::string_view text, long max) {
  if (text.empty() || text.size() > 10) return -1;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value <= max ? value : -1;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Key names and "after" are read in any case: <Esc>, <esc> and <ESC> are one key.
const NamedKey* find_named_key(std::string_view name) {
  if (name.empty()) return nullptr;
  const char first = ascii_lower(name[0]);
  for (const NamedKey& named : named_keys) {
    // The first letter and the length rule out nearly all at a glance.
    if (named.name.size() == name.size() && ascii_lower(named.name[0]) == first &&
        same_name(name, named.name))
      return &named;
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

namespace {

// The printable bytes from the start of text up to a '>', as a name of at
// most longest_key_name bytes; none when they are not that.
std::optional<std::string_view> whole_name(std::string_view text) {
  text = text.substr(0, longest_key_name + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '>') return text.substr(0, i);
    if (!is_printable(static_cast<uint8_t>(text[i]))) break;
  }
  return std::nullopt;
}

}  // namespace

// What take does, a byte at a time, with the keys that type themselves and
// the names that close within the piece, the most of any script, at once.
bool KeyScriptReader::read(std::string_view piece) {
  if (failed_) return false;
  for (size_t i = 0; i < piece.size(); ++i) {
    const auto c = static_cast<uint8_t>(piece[i]);
    const bool plain =
        is_printable(c) && !in_name_ && !in_comment_ && !(c == '#' && line_start_ && keys_file_);
    if (plain && c != '<') {
      ++offset_;
      line_start_ = false;
      add(ScriptKey{.code = c});
      continue;
    }
    if (plain) {
      if (const auto name = whole_name(piece.substr(i + 1))) {
        name_offset_ = offset_;
        offset_ += name->size() + 2;
        line_start_ = false;
        i += name->size() + 1;
        if (!end_name(*name)) return false;
        continue;
      }
    }
    if (!take(c)) return false;
  }
  return true;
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
      if (c == '\n') new_line(offset);
    }
    return true;
  }
  if (in_name_) return take_name(c);
  const bool line_start = line_start_;
  line_start_ = c == '\n' || c == '\r';
  if (c == '\n') new_line(offset);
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
    return end_name(name_);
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

bool KeyScriptReader::end_name(std::string_view name) {
  if (name.size() >= 5 && same_name(name.substr(0, 5), "scan ")) {
    const long n = parse_number(name.substr(5), 255);
    if (n < 1)
      return fail(name_offset_, "<" + std::string(name) + "> needs a scan code from 1 to 255");
    return add(ScriptKey{.extended = true, .scan_code = static_cast<uint8_t>(n)});
  }
  if (name.size() >= 6 && same_name(name.substr(0, 6), "after ")) {
    // Up to the largest count a recording writes.
    const long n = parse_number(name.substr(6), 2147483647L);
    if (n < 1)
      return fail(name_offset_, "<" + std::string(name) + "> needs a count from 1 to 2147483647");
    pending_after_ = static_cast<int32_t>(n);
    after_offset_ = name_offset_;
    return true;
  }
  ScriptKey key;
  if (const NamedKey* named = find_named_key(name)) {
    key.extended = named->extended;
    (named->extended ? key.scan_code : key.code) = named->code;
  } else {
    const long n = parse_number(name, 255);
    if (n < 1) return fail(name_offset_, "unknown key <" + std::string(name) + ">");
    key.code = static_cast<uint8_t>(n);
  }
  return add(key);
}

void KeyScriptReader::new_line(uint64_t line_end) {
  ++line_;
  line_offset_ = line_end + 1;
}

bool KeyScriptReader::add(ScriptKey key) {
  key.after = pending_after_;
  pending_after_ = 0;
  keys_.push_back(key);
  if (line_ != last_key_line_) {
    last_key_line_ = line_;
    last_key_line_start_ = line_offset_;
    keys_on_last_key_line_ = 0;
  }
  ++keys_on_last_key_line_;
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
      return text.append("<").append(named.name).append(">");
  }
  if (key.extended) return text + "<Scan " + std::to_string(key.scan_code) + ">";
  if (is_printable(key.code)) return text + static_cast<char>(key.code);
  return text + "<" + std::to_string(key.code) + ">";
}
