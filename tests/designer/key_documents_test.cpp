// Every key that designer acts on is written down where users look for it:
// the key table of the README, KEYS in the manual page and the key list of
// the browser page. A key added to the key loop's or the menu's table without
// its documents, or a documented key that the program lost, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "designer/program.h"
#include "keys/key_codes.h"

namespace {

// A key's name in each document.
struct KeyNames {
  int8_t code = 0;
  const char* readme = "";  // in the key column of the README's key table
  const char* manual = "";  // a word of a tag in the manual page's KEYS
  const char* page = "";    // a word of the page's key list
};

constexpr KeyNames key_names[] = {
    {'D', "`D`", "D", "D"},
    {'P', "`P`", "P", "P"},
    {'B', "`B`", "B", "B"},
    {tab_key, "Tab", "Tab", "Tab"},
    {'`', "`` ` ``", "\\(ga", "`"},
    {extended_key_code(scan_insert), "Insert", "Insert", "Ins"},
    {extended_key_code(scan_delete), "Delete", "Delete", "Del"},
    {'*', "`*`", "*", "*"},
    {'/', "`/`", "/", "/"},
    {'+', "`+`", "+", "+"},
    {'-', "`-`", "\\-", "-"},
    {';', "`;`", ";", ";"},
    {'\'', "`'`", "\\(aq", "'"},
    {'[', "`[`", "[", "["},
    {']', "`]`", "]", "]"},
    {extended_key_code(scan_up), "Up", "Up", "arrows"},
    {extended_key_code(scan_down), "Down", "Down", "arrows"},
    {extended_key_code(scan_left), "Left", "Left", "arrows"},
    {extended_key_code(scan_right), "Right", "Right", "arrows"},
    {space_key, "Space", "Space", "Space"},
    {backspace_key, "Backspace", "Backspace", "Backspace"},
    {enter_key, "Enter", "Enter", "Enter"},
    {escape_key, "ESC", "ESC", "ESC"},
};

std::string file_text(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The key column of the table under "### Keys", one cell a row.
std::vector<std::string> readme_key_cells() {
  const std::vector<std::string> lines = lines_of(file_text(README_PATH));
  auto at = std::find(lines.begin(), lines.end(), "### Keys");
  while (at != lines.end() && at->rfind("| key |", 0) != 0) ++at;
  std::vector<std::string> cells;
  if (at == lines.end()) return cells;
  for (at += 2; at != lines.end() && at->rfind("| ", 0) == 0; ++at)  // past the rule
    cells.push_back(at->substr(2, at->find(" | ") - 2));
  return cells;
}

// The words of a text, split at blanks, quotes and commas.
std::vector<std::string> words_of(const std::string& text, const char* separators) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + separators[0]) {
    if (std::string(separators).find(c) == std::string::npos) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// The tags of KEYS in the manual page, up to the window's keys, as their words.
std::vector<std::vector<std::string>> manual_key_tags() {
  const std::vector<std::string> lines = lines_of(file_text(DESIGNER_MANUAL));
  std::vector<std::vector<std::string>> tags;
  auto at = std::find(lines.begin(), lines.end(), ".SH KEYS");
  for (; at != lines.end() && *at != ".SS Window keys"; ++at) {
    if (*at == ".TP" && at + 1 != lines.end())
      tags.push_back(words_of((at + 1)->substr((at + 1)->find(' ') + 1), " \","));
  }
  return tags;
}

// The words of the page's key list, without the commas, semicolons and full
// stop that end some of them.
std::vector<std::string> page_key_words() {
  const std::string text = file_text(DESIGNER_PAGE);
  const std::string start = "<p class=\"keys\">";
  const size_t from = text.find(start);
  if (from == std::string::npos) return {};
  const size_t to = text.find("</p>", from);
  std::vector<std::string> words =
      words_of(text.substr(from + start.size(), to - from - start.size()), " \n");
  for (std::string& word : words)
    if (word.size() > 1 && (word.back() == ',' || word.back() == ';' || word.back() == '.'))
      word.pop_back();
  return words;
}

bool named(int8_t code) {
  return std::any_of(std::begin(key_names), std::end(key_names),
                     [&](const KeyNames& names) { return names.code == code; });
}

TEST(DesignerKeyDocuments, EveryKeyOfTheProgramHasItsNames) {
  for (const int8_t code : command_keys) EXPECT_TRUE(named(code)) << "command key " << int{code};
  for (const int8_t code : menu_keys) EXPECT_TRUE(named(code)) << "menu key " << int{code};
  // The keys that the loop handles itself, for the menu cursor.
  for (const uint8_t code : {space_key, backspace_key, enter_key})
    EXPECT_TRUE(named(static_cast<int8_t>(code))) << "key " << int{code};
}

TEST(DesignerKeyDocuments, EveryKeyInReadmeManualAndPage) {
  const std::vector<std::string> readme = readme_key_cells();
  const std::vector<std::vector<std::string>> manual = manual_key_tags();
  const std::vector<std::string> page = page_key_words();
  ASSERT_FALSE(readme.empty()) << README_PATH;
  ASSERT_FALSE(manual.empty()) << DESIGNER_MANUAL;
  ASSERT_FALSE(page.empty()) << DESIGNER_PAGE;
  for (const KeyNames& key : key_names) {
    EXPECT_TRUE(std::any_of(
        readme.begin(), readme.end(),
        [&](const std::string& cell) { return cell.find(key.readme) != std::string::npos; }))
        << key.readme << " in the README";
    EXPECT_TRUE(std::any_of(manual.begin(), manual.end(),
                            [&](const std::vector<std::string>& tag) {
                              return std::find(tag.begin(), tag.end(), key.manual) != tag.end();
                            }))
        << key.manual << " in the manual";
    EXPECT_TRUE(std::find(page.begin(), page.end(), key.page) != page.end())
        << key.page << " on the page";
  }
}

TEST(DesignerKeyDocuments, ReadmeAndManualHaveNoOtherKeys) {
  for (const std::string& cell : readme_key_cells()) {
    EXPECT_TRUE(std::any_of(std::begin(key_names), std::end(key_names), [&](const KeyNames& key) {
      return cell.find(key.readme) != std::string::npos;
    })) << cell;
  }
  for (const std::vector<std::string>& tag : manual_key_tags()) {
    EXPECT_TRUE(std::any_of(std::begin(key_names), std::end(key_names), [&](const KeyNames& key) {
      return std::find(tag.begin(), tag.end(), key.manual) != tag.end();
    })) << (tag.empty() ? std::string() : tag.front());
  }
}

}  // namespace
