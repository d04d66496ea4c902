// Key scripts: the keys a headless run types, written as text
// ("d<Esc><after 5><Up>"), from replay's --keys and --keys-file, the
// designer's session files and the tests.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One key of a script: a code from 1 to 255, or an extended key (0 and then
// scan_code). after > 0 makes it arrive while the program is busy, just
// before the after-th key_pressed call since the previous key was read.
struct ScriptKey {
  uint8_t code = 0;
  bool extended = false;
  uint8_t scan_code = 0;
  int32_t after = 0;
};

// Parses a key script ("d<Esc><after 5><Up>"); key names and "after" may be
// written in any case, line ends are skipped. On failure returns false and
// sets error to a message naming the bad token.
bool parse_key_script(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

// The same for the text of a keys file, where a line that starts with '#'
// is a comment; the error names the byte where it stands ("byte 7: ...").
bool parse_key_file(const std::string& text, std::vector<ScriptKey>& keys, std::string& error);

// Reads a key script as it comes, piece by piece, so that a file need not
// be read whole: the first byte that makes the script bad ends the reading,
// and nothing after it is looked at.
class KeyScriptReader {
 public:
  // keys_file: a line that starts with '#' is a comment, and errors say
  // where they stand as "byte N: ..."; else they read "key script: ...".
  explicit KeyScriptReader(bool keys_file) : keys_file_(keys_file) {}
  // The next piece of the script. False once the script is bad.
  bool read(std::string_view piece);
  // The script is over. False when it is bad or stops inside a key.
  bool finish();
  // The keys read so far.
  std::vector<ScriptKey>& keys() { return keys_; }
  // Why the script is bad: one line, naming the bad token.
  const std::string& error() const { return error_; }
  // The same without where it stands, and the offset of the byte it names.
  const std::string& error_reason() const { return error_reason_; }
  uint64_t error_offset() const { return error_offset_; }
  // Where the last key read stands: the offset its line starts at, the
  // line's number from 0 (lines end with '\n'), and how many keys it gave.
  uint64_t last_key_line_start() const { return last_key_line_start_; }
  uint64_t last_key_line() const { return last_key_line_; }
  size_t keys_on_last_key_line() const { return keys_on_last_key_line_; }

 private:
  bool take(uint8_t c);
  bool take_name(uint8_t c);
  bool end_name(std::string_view name);
  bool add(ScriptKey key);
  void new_line(uint64_t line_end);
  bool fail(uint64_t offset, const std::string& what);
  std::string opening() const;

  bool keys_file_ = false;
  bool failed_ = false;
  uint64_t offset_ = 0;       // of the next byte
  bool line_start_ = true;    // the next byte starts a line
  uint64_t line_ = 0;         // '\n's so far
  uint64_t line_offset_ = 0;  // where the line under way starts
  uint64_t last_key_line_start_ = 0;
  uint64_t last_key_line_ = UINT64_MAX;
  size_t keys_on_last_key_line_ = 0;
  bool in_comment_ = false;
  bool in_name_ = false;      // between '<' and '>'
  uint64_t name_offset_ = 0;  // of the '<'
  std::string name_;
  int32_t pending_after_ = 0;
  uint64_t after_offset_ = 0;
  std::vector<ScriptKey> keys_;
  std::string error_;
  std::string error_reason_;
  uint64_t error_offset_ = 0;
};

// The key as a script writes it: a printable character as itself, '<' as
// <lt>, other keys by name (<Esc>, <Up>), by code (<7>) or as an extended
// key's scan code (<Scan 15>); <after N> before it when key.after > 0.
std::string script_text(const ScriptKey& key);
