// Reading key scripts.
#include "keys/key_script.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each key written as code, "x" + scan code for extended keys, "@N" for after.
std::string describe(const std::vector<ScriptKey>& keys) {
  std::string text;
  // Keys are written in list order and the count goes before its own key, so two lists give the
  // same text only if their codes, scan codes and positive counts agree.
  for (const ScriptKey& key : keys) {
    if (!text.empty()) text += ' ';
    if (key.after > 0) text += "@" + std::to_string(key.after) + ":";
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
  // The table fixes both ends of the number forms: <1> and <255> for codes, <Scan 255> for scan
  // codes and 2147483647 for counts. <Scan 15> reaches an extended key by its number, as x15.
  const Case cases[] = {
      {"dD ", "100 68 32"},
      {"<Esc><Tab><Enter><Backspace><Space><lt>", "27 9 13 8 32 60"},
      {"<174><1><255>", "174 1 255"},
      {"<Up><Down><Left><Right><Ins><Del>", "x72 x80 x75 x77 x82 x83"},
      {"<Home><End><PgUp><PgDn>", "x71 x79 x73 x81"},
      {"<F1><F10><F11><F12>", "x59 x68 x133 x134"},
      {"a\r\nb\n", "97 98"},
      {"<after 3>a<after 1><Up>", "@3:97 @1:x72"},
      {"<after 2147483647>a", "@2147483647:97"},  // the largest count a recording writes
      {"~`>", "126 96 62"},
      {"", ""},
      {"<esc><ESC><eSc><lt><LT>", "27 27 27 60 60"},
      {"<up><DOWN><ins><DEL><pgup><f12>", "x72 x80 x82 x83 x73 x134"},
      {"<AFTER 5>a<After 2>b", "@5:97 @2:98"},
      {"#a\n#", "35 97 35"},  // no comments in a script given as text
      {"<Scan 15><scan 120><SCAN 255>", "x15 x120 x255"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    // ASSERT stops the test at the first script that fails to parse, as the keys compared next
    // would mean nothing.
    ASSERT_TRUE(parse_key_script(c.script, keys, error)) << c.script << ": " << error;
    EXPECT_EQ(describe(keys), c.keys) << c.script;
  }
}

TEST(KeyScript, RefusesWhatItCannotRead) {
  // <0> and <256> lie just outside the codes a script may name, 1 to 255.
  const char* bad[] = {"<Esc",       "<Bogus>",    "<0>",      "<256>", "<after 0>a",
                       "<after x>a", "a<after 2>", "\t",       "<-1>",  "<>",
                       "<escape>",   "<AFTER 0>a", "<after >a"};
  for (const char* script : bad) {
    std::vector<ScriptKey> keys = {ScriptKey{}};
    std::string error;
    EXPECT_FALSE(parse_key_script(script, keys, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
    // The key put in above must still be the only one: a failed parse leaves the caller's list
    // alone.
    EXPECT_EQ(keys.size(), 1u) << "keys changed on failure: " << script;
  }
}

TEST(KeyScript, FilesSkipCommentLines) {
  struct Case {
    const char* text;
    const char* keys;
  };
  // In "a#b\n #c" both '#' are keys, code 35, the second because a space comes before it on its
  // line.
  const Case cases[] = {
      {"# draw, then quit\nd<Esc>\n", "100 27"},
      {"a\n#<Bogus\n#\nb", "97 98"},  // a comment may hold anything
      {"#first\r\n#second\r\nc\r\n", "99"},
      {"a#b\n #c", "97 35 98 32 35 99"},  // '#' only opens a comment first on a line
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
  EXPECT_FALSE(parse_key_file("# fine\n<Bogus>\n", keys, error));
  EXPECT_NE(error.find("<Bogus>"), std::string::npos);
}

// Read a byte at a time, as a file may come, a script gives the same keys
// as read whole.
TEST(KeyScript, ReadsTheSameKeysPieceByPiece) {
  // The pieces cut through names, through a \r\n pair and through comments, and one count waits
  // over a comment line, so the reader has to carry all of that state from one read to the next.
  const char* files[] = {"d<Esc><after 12>x<UP>\r\n#<Bogus>\n<255>ab", "#\n<after 3>\n#c\n<Del>",
                         "<lt>#<F12>\n#\r#x\ny"};
  for (const char* text : files) {
    std::vector<ScriptKey> whole;
    std::string error;
    ASSERT_TRUE(parse_key_file(text, whole, error)) << text << ": " << error;
    // The true asks for the rules of a keys file, with comment lines, to match parse_key_file
    // above.
    KeyScriptReader reader(true);
    for (const char* c = text; *c != '\0'; ++c) ASSERT_TRUE(reader.read(std::string_view(c, 1)));
    // Only finish can tell that the text ended in the middle of a name or with a count still
    // waiting, so it comes before the keys are used.
    ASSERT_TRUE(reader.finish()) << reader.error();
    EXPECT_EQ(describe(reader.keys()), describe(whole)) << text;
  }
}

// The first bad byte ends the script: the error says where, and nothing
// read after it counts.
TEST(KeyScript, StopsAtTheFirstBadByte) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Bytes are counted from 1, and an error in a name points at its '<': in "a\n<Bogus>b" that is
  // byte 3. A name of 32 characters is still read and reported as unknown, while one of 33 is too
  // long. Texts with a NUL are given their length, as they would otherwise end at it.
  const Case cases[] = {
      {std::string("ab\0c", 4), "byte 3: character code 0 is not printable ASCII"},
      {"a\n<Bogus>b", "byte 3: unknown key <Bogus>"},
      {"<Esc\n>", "byte 1: '<' has no closing '>' before character code 10"},
      {"x<" + std::string(40, 'a') + ">", "byte 2: '<' opens a name longer than any key's"},
      {"<" + std::string(32, 'a') + ">", "byte 1: unknown key <" + std::string(32, 'a') + ">"},
      {"<" + std::string(33, 'a') + ">", "byte 1: '<' opens a name longer than any key's"},
      {"<after 0>a", "byte 1: <after 0> needs a count from 1 to 2147483647"},
      {"<after 2147483648>a", "byte 1: <after 2147483648> needs a count from 1 to 2147483647"},
      {"<after 99999999999>a", "byte 1: <after 99999999999> needs a count from 1 to 2147483647"},
      {"ab<Scan 0>", "byte 3: <Scan 0> needs a scan code from 1 to 255"},
      {"<scan 256>", "byte 1: <scan 256> needs a scan code from 1 to 255"},
      {std::string("# \xc3\xa9t\xc3\xa9\n#\0", 10),  // any text but NUL in a comment
       "byte 10: character code 0 cannot be in a keys file"},
  };
  for (const Case& c : cases) {
    KeyScriptReader reader(true);
    EXPECT_FALSE(reader.read(c.text)) << c.error;
    EXPECT_EQ(reader.error(), c.error);
    // A failed reader stays failed. <Other> is no key either, so a reader that went on would
    // replace the message, and the check after finish would catch it.
    EXPECT_FALSE(reader.read("<Other>")) << c.error;
    EXPECT_FALSE(reader.finish()) << c.error;
    EXPECT_EQ(reader.error(), c.error);
    KeyScriptReader by_bytes(true);  // the same, a byte at a time
    // The result of each read is left unused because the bytes after the bad one are refused
    // anyway; only the message counts, and its position must run on across calls.
    for (const char byte : c.text) by_bytes.read(std::string_view(&byte, 1));
    EXPECT_EQ(by_bytes.error(), c.error);
  }
}

// Keys given as text keep their own messages.
TEST(KeyScript, TextScriptsSayWhereInTheirOwnWords) {
  // Offsets here start at 0, unlike the reader's bytes: the '<' in "ab<Esc" is at offset 2 but
  // would be byte 3.
  const char* cases[][2] = {
      {"ab<Esc", "key script: '<' at offset 2 has no closing '>'"},
      {"<Es\nc>", "key script: '<' at offset 0 has no closing '>' before character code 10"},
      {"<Bogus>", "key script: unknown key <Bogus>"},
      {"\t", "key script: character code 9 is not printable ASCII"},
  };
  for (const auto& [script, message] : cases) {
    std::vector<ScriptKey> keys;
    std::string error;
    EXPECT_FALSE(parse_key_script(script, keys, error)) << script;
    EXPECT_EQ(error, message);
  }
}

TEST(KeyScript, EveryKeyWrittenAsAScriptReadsBackAsItself) {
  std::vector<ScriptKey> keys;
  // Code 0 is left out, as <0> is refused in a script.
  for (int code = 1; code <= 255; ++code) keys.push_back({.code = static_cast<uint8_t>(code)});
  for (int scan = 1; scan <= 255; ++scan) {
    // scan % 3 runs through 1, 2 and 0, so keys with and without a count stand side by side.
    keys.push_back({.extended = true, .scan_code = static_cast<uint8_t>(scan), .after = scan % 3});
  }
  std::string text;
  // Nothing is put between the keys, so each text has to end by itself and not run into the next.
  for (const ScriptKey& key : keys) text += script_text(key);
  std::vector<ScriptKey> read;
  std::string error;
  ASSERT_TRUE(parse_key_script(text, read, error)) << error;
  EXPECT_EQ(describe(read), describe(keys));
  // A bare '<' would open a name when read back, so it needs a name of its own.
  EXPECT_EQ(script_text({.code = '<'}), "<lt>");
  EXPECT_EQ(script_text({.code = 27}), "<Esc>");
  // A code with neither a name nor a printable character falls back to its number.
  EXPECT_EQ(script_text({.code = 7}), "<7>");
  EXPECT_EQ(script_text({.extended = true, .scan_code = 72, .after = 4}), "<after 4><Up>");
  // read still holds the 510 keys from above; the check below finds one key, so a successful parse
  // replaces the list and does not add to it.
  ASSERT_TRUE(parse_key_script(script_text({.code = 'a', .after = INT32_MAX}), read, error))
      << error;
  EXPECT_EQ(describe(read), "@2147483647:97");
  EXPECT_EQ(script_text({.extended = true, .scan_code = 15}), "<Scan 15>");
}
