// Reading, choosing and opening a design file, with one message for any refusal.
#include "ifs/design_file_open.h"

#include <new>

#include "ifs/design_choice.h"
#include "ifs/design_file.h"
#include "ifs/ifs_reader.h"
#include "ifs/installed_designs.h"

namespace {

std::string at(std::string_view file_name, int line, const std::string& message) {
  return std::string(file_name) + (line > 0 ? ":" + std::to_string(line) : "") + ": " + message;
}

// Lines first to last (from 1) of text, each with its '\n'.
std::string lines_of(std::string_view text, int first, int last) {
  std::string lines;
  int number = 1;
  size_t start = 0;
  while (start < text.size() && number <= last) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (number >= first) {
      lines += text.substr(start, end - start);
      if (lines.back() != '\n') lines += '\n';
    }
    start = end;
    ++number;
  }
  return lines;
}

}  // namespace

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
  const std::string label = designs.size() + skipped.size() == 1 ? std::string(file_name)
                                                                 : "design '" + chosen->name + "'";
  if (const std::string problem = open_ifs_design(*chosen, label, file.opened); !problem.empty()) {
    return at(file_name, chosen->line, problem);
  }
  file.design_text = lines_of(text, chosen->line, chosen->end_line);
  file.design_name = chosen->name;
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
  if (const std::string reason = read_design_file(path.c_str(), contents); !reason.empty()) {
    return "cannot read " + path + ": " + reason;
  }
  return open_design_text(contents.text, path, name, file);
}
