// Typed text as key codes: every character of code page 437, checked
// against the C library's own table of the code page, and UTF-8 decoding.
#include "keys/cp437_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// The character of one code page 437 byte, as iconv decodes it.
std::optional<char32_t> decoded_by_iconv(uint8_t code) {
  const iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(code)};
  unsigned char out[4] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  size_t in_left = 1;
  size_t out_left = 4;
  const size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || out_left != 0) return std::nullopt;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

uint32_t code_of(char32_t c) { return static_cast<uint32_t>(c); }

// Each code from 32 up is the code of exactly the character the code page
// has there, and of no other; below 32 no character gives a code.
TEST(WindowText, EveryCharacterOfTheCodePageGivesItsCode) {
  if (!decoded_by_iconv('A')) GTEST_SKIP() << "iconv has no IBM437";
  char32_t character_of[256] = {};
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;  // DEL, a control character
    const std::optional<char32_t> character = decoded_by_iconv(static_cast<uint8_t>(code));
    ASSERT_TRUE(character) << code;
    character_of[code] = *character;
    EXPECT_EQ(code_page_437_code(*character), code)
        << "U+" << std::hex << static_cast<uint32_t>(*character);
  }
  for (char32_t c = 0; c < 0x30000; ++c) {
    const uint8_t code = code_page_437_code(c);
    if (code != 0) {
      EXPECT_EQ(code_of(character_of[code]), code_of(c)) << static_cast<int>(code);
    }
  }
  for (char32_t c = 0; c < 32; ++c) EXPECT_EQ(code_page_437_code(c), 0) << code_of(c);
  EXPECT_EQ(code_page_437_code(0x7F), 0);
}

TEST(WindowText, TextBecomesCodesMissingOnesLeftOut) {
  struct Case {
    const char* name;
    std::string utf8;
    std::vector<uint8_t> codes;
  };
  const Case cases[] = {
      {"ASCII", "+*-#", {'+', '*', '-', '#'}},
      {"German letters", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84", {132, 148, 129, 225, 142}},
      {"euro sign, not in the code page",
       "a\xE2\x82\xAC"
       "b",
       {'a', 'b'}},
      {"a character past the basic plane", "\xF0\x9F\x98\x80x", {'x'}},
      {"box drawing", "\xE2\x95\x94", {201}},
      {"no-break space", "\xC2\xA0", {255}},
      {"control characters", "\x01\t\x1B", {}},
      {"a lone continuation byte", "\x80z", {'z'}},
      {"a cut sequence", "\xC3", {}},
      {"a cut sequence before a character", "\xE2\x82q", {'q'}},
      {"an overlong form", "\xC0\xAB", {}},
      {"a surrogate", "\xED\xA0\x80", {}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {}},
      {"a byte no UTF-8 has",
       "\xFF"
       "c",
       {'c'}},
  };
  for (const Case& c : cases) EXPECT_EQ(codes_of_text(c.utf8), c.codes) << c.name;
}

}  // namespace
