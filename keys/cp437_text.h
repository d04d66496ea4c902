// Characters that the desktop's layout types, as the PC's codes: printable
// ASCII as itself, anything else as its code page 437 code where that code
// page has it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

// The code of a character, 32 to 255; 0 for one the code page lacks, and for
// the control characters, which come from their keys, not from typed text.
uint8_t code_page_437_code(char32_t character);

// The codes of a UTF-8 text, characters the code page lacks and bytes that
// are no UTF-8 left out.
std::vector<uint8_t> codes_of_text(std::string_view utf8);
