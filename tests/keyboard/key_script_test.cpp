// Reading key scripts.
#include <gtest/gtest.h>

#include "screen/headless.h"

namespace {

// Each key written as code, "x" + scan code for extended keys, "@N" for after.
std::string describe(const std::vector<ScriptKey>& keys) {
  std::string text;
  for (const ScriptKey& key : keys) {
    // The space goes before each key but the first, so no keys at all give an empty text, as the
    // "" case expects.
    if (!text.empty()) text += ' ';
    // A count of 0 leaves no mark; a count of 3 before 'a' gives "@3:97".
    if (key.after > 0) text += "@" + std::to_string(key.after) + ":";
    // The "x" keeps apart two keys with the same number: Up is scan code 72, and 'H' is character
    // code 72.
    text += key.extended ? "x" + std::to_string(key.scan_code) : std::to_string(key.code);
  }
  return text;
}

}  // namespace

TEST(KeyScript, ReadsCharactersNamesAndCodes) {
  struct Case {
    const char* script;
    const char* keys;
  };
  // Line ends in a script are no keys, so "a\r\nb\n" gives 97 and 98 alone. An after count is no
  // key either: it is stored in the key that follows it.
  const Case cases[] = {
      {"dD ", "100 68 32"},
      {"<Esc><Tab><Enter><Backspace><Space><lt>", "27 9 13 8 32 60"},
      {"<174><1><255>", "174 1 255"},
      {"<Up><Down><Left><Right><Ins><Del>", "x72 x80 x75 x77 x82 x83"},
      {"<Home><End><PgUp><PgDn>", "x71 x79 x73 x81"},
      {"<F1><F10><F11><F12>", "x59 x68 x133 x134"},
      {"a\r\nb\n", "97 98"},
      {"<after 3>a<after 1><Up>", "@3:97 @1:x72"},
      {"~`>", "126 96 62"},
      {"", ""},
      {"<esc><ESC><eSc><lt><LT>", "27 27 27 60 60"},
      {"<up><DOWN><ins><DEL><pgup><f12>", "x72 x80 x82 x83 x73 x134"},
      {"<AFTER 5>a<After 2>b", "@5:97 @2:98"},
      {"#a\n#", "35 97 35"},  // no comments in a script given as text
  };
  for (const Case& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(parse_key_script(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(describe(keys), c.keys) << c.script;
  }
}

TEST(KeyScript, RefusesWhatItCannotRead) {
  // "a<after 2>" is refused because no key follows to take the count, and "<escape>" because a
  // name must match in full, not just begin like one.
  const char* bad[] = {"<Esc", "<Bogus>", "<0>", "<256>", "<after 0>a", "<after x>a",
                       "a<after 2>", "\t", "<-1>", "<>", "<escape>", "<AFTER 0>a", "<after >a"};
  for (const char* script : bad) {
    // One key is put in beforehand, so that clearing the list or adding to it before the failure
    // would show in the size.
    std::vector<ScriptKey> keys = {ScriptKey{}};
    std::string error;
    EXPECT_FALSE(parse_key_script(script, keys, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
    EXPECT_EQ(keys.size(), 1u) << "keys changed on failure: " << script;
  }
}

TEST(KeyScript, FilesSkipCommentLines) {
  struct Case {
    const char* text;
    const char* keys;
  };
  // The count in "<after 2>" must outlast the comment line between it and its key, so Up still
  // comes out as "@2:x72".
  const Case cases[] = {
      {"# draw, then quit\nd<Esc>\n", "100 27"},
      {"a\n#<Bogus\n#\nb", "97 98"},           // a comment may hold anything
      {"#first\r\n#second\r\nc\r\n", "99"},
      {"a#b\n #c", "97 35 98 32 35 99"},         // '#' only opens a comment first on a line
      {"<after 2>\n# the count waits\n<Up>", "@2:x72"},
      {"#no line end", ""},
  };
  for (const Case& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    ASSERT_TRUE(parse_key_file(c.text, keys, error)) << c.text << ": " << error;
    EXPECT_EQ(describe(keys), c.keys) << c.text;
  }
  std::vector<ScriptKey> keys;
  std::string error;
  // The good comment line does not save the file: one unknown name fails the whole parse, and the
  // error has to quote it.
  EXPECT_FALSE(parse_key_file("# fine\n<Bogus>\n", keys, error));
  EXPECT_NE(error.find("<Bogus>"), std::string::npos);
}
