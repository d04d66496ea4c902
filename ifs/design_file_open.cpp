// Reading, choosing and opening a design file, with one message for any refusal.
#include "ifs/design_file_open.h"

#include <new>

#include "ifs/design_choice.h"
#include "ifs/design_file.h"
#include "ifs/ifs_reader.h"
#include "ifs/ifs_writer.h"
#include "ifs/installed_designs.h"
#include "ifs/real_text.h"

namespace {

std::string real_text(double value) { return shortest_text(value); }

std::string at(std::string_view file_name, int line, const std::string& message) {
  return std::string(file_name) + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message;
}

// The name as a session line can hold it: printable ASCII.
std::string plain_name(std::string_view name) {
  std::string plain(name);
  for (char& c : plain) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes are judged one by one, so a letter of two bytes in UTF-8 becomes two underscores. 33
    // rather than 32 as the lower bound keeps out the space, which would split the name into two
    // tokens when the text is read again.
    if (byte < 33 || byte > 126) c = '_';
  }
  return plain;
}

// A foreign design's maps, each number as the shortest text that reads back as the same double.
std::string foreign_text(const IfsDesign& design, const std::string& name) {
  std::string text = name + " {\n";
  // Each map gets a line to itself with the probability last, because the reader takes the numbers
  // of one line as one map and wants seven of them.
  for (const IfsMap& map : design.maps) {
    std::string line;
    for (const double n : map.coefficients) line += real_text(n) + " ";
    text += line + real_text(map.probability) + "\n";
  }
  return text + "}\n";
}

}  // namespace

// The name, text and notes in file are set only after the design has opened, so a refusal leaves
// those three as they were.
std::string open_design_text(std::string_view text, std::string_view file_name, const char* name,
                             OpenedFile& file) {
  std::vector<IfsDesign> designs;
  std::vector<SkippedDesign> skipped;
  IfsError error;
  bool read = false;
  try {
    read = read_ifs(text, designs, skipped, error);
  } catch (const std::bad_alloc&) {  // a file of millions of designs
    error = {0, "not enough memory to hold its designs"};
  }
  if (!read) return at(file_name, error.line, error.message);
  const IfsDesign* chosen = choose_ifs_design(designs, skipped, name, error);
  if (chosen == nullptr) return at(file_name, error.line, error.message);
  // Skipped designs count too: one usable and one skipped design make the label "design 'a'", not
  // the file's name.
  const std::string label = designs.size() + skipped.size() == 1 ? std::string(file_name)
                                                                 : "design '" + chosen->name + "'";
  if (const std::string problem = open_ifs_design(*chosen, label, file.opened); !problem.empty()) {
    return at(file_name, chosen->line, problem);
  }
  file.design_name = plain_name(chosen->name);
  // A design with a look is written out from its opened form, with menu row and palette; one
  // without is written from the file's own doubles, not from what the opening made of them.
  file.design_text = chosen->look ? design_to_ifs(file.opened.design, file.design_name,
                                                  file.opened.menu_row, file.opened.palette)
                                  : foreign_text(*chosen, file.design_name);
  // The caller may pass a file that was opened into before, whose notes must not mix with these.
  file.notes.clear();
  if (const std::string others = other_designs(designs, skipped, *chosen); !others.empty()) {
    file.notes.push_back(std::string(file_name) + " holds more designs than '" + chosen->name +
                         "', which --name chooses: " + others);
  }
  for (const std::string& note : file.opened.notes) {
    file.notes.push_back(std::string(file_name) + ": design '" + chosen->name + "': " + note);
  }
  return "";
}

std::string open_design_file(const std::string& argument, const char* name, OpenedFile& file) {
  const std::string path = design_file_path(argument);
  DesignFile contents;
  // A failed read may leave part of the text in contents, so it must return before anything is
  // parsed.
  if (const std::string reason = read_design_file(path.c_str(), contents); !reason.empty()) {
    return "cannot read " + path + ": " + reason;
  }
  return open_design_text(contents.text, path, name, file);
}

// session_name only stands where a file name would in a refusal. The notes of the opening are
// dropped with the local file, and start_with is reached only once the text has opened.
std::string start_with_session_design(std::string_view design_text, std::string_view session_name) {
  OpenedFile file;
  const std::string problem = open_design_text(design_text, session_name, nullptr, file);
  if (problem.empty()) start_with(file.opened);
  return problem;
}
