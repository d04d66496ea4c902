// Choosing and listing designs, usable ones and skipped ones in the file's order.
#include "ifs/design_choice.h"

#include <algorithm>

namespace {

// Of a file's designs, when none has the name asked for.
constexpr size_t most_names_shown = 10;

// The line serves only as the sort key and is not part of the text, which is complete as it will
// be shown.
struct Entry {
  int line = 0;
  std::string text;
};

// Every design as a listing line, in the order of the file.
std::vector<Entry> entries(const std::vector<IfsDesign>& designs,
                           const std::vector<SkippedDesign>& skipped, bool with_reasons) {
  // A skipped design carries the line where the reader gave up on it, which may lie below its name
  // but not below the next design's, so sorting by line still gives the file's order.
  std::vector<Entry> all;
  for (const IfsDesign& design : designs) all.push_back({design.line, design.name});
  for (const SkippedDesign& design : skipped) {
    all.push_back({design.line, with_reasons ? design.name + " (skipped: " + design.reason + ")"
                                             : design.name + " (skipped)"});
  }
  // The usable designs are all added before the skipped ones, so the sort is what merges the two
  // lists; being stable, it leaves entries of equal line in the order they were added.
  std::stable_sort(all.begin(), all.end(),
                   [](const Entry& a, const Entry& b) { return a.line < b.line; });
  return all;
}

}  // namespace

// The result points into designs, so it holds only as long as that vector is left alone. error is
// written only when nullptr is returned.
const IfsDesign* choose_ifs_design(const std::vector<IfsDesign>& designs,
                                   const std::vector<SkippedDesign>& skipped, const char* name,
                                   IfsError& error) {
  if (name == nullptr) {
    if (!designs.empty()) return &designs.front();
    error = skipped.empty() ? IfsError{0, "no design in the file"}
                            : IfsError{skipped.front().line, skipped.front().reason};
    return nullptr;
  }
  for (const IfsDesign& design : designs) {
    if (design.name == name) return &design;
  }
  // A skipped design asked for by name gets its own reason rather than the message that no such
  // design exists.
  for (const SkippedDesign& design : skipped) {
    if (design.name == name) {
      error = {design.line, design.reason};
      return nullptr;
    }
  }
  std::string names;
  for (size_t i = 0; i < designs.size() && i < most_names_shown; ++i) {
    names += (i == 0 ? "" : ", ") + designs[i].name;
  }
  // Twelve designs give ten names and then ", ..."; exactly ten give no dots.
  if (designs.size() > most_names_shown) names += ", ...";
  error = {0, std::string("no design named '") + name + "' (it holds " + names + ")"};
  return nullptr;
}

std::string ifs_listing(const std::vector<IfsDesign>& designs,
                        const std::vector<SkippedDesign>& skipped) {
  std::string text;
  for (const Entry& entry : entries(designs, skipped, true)) text += entry.text + "\n";
  return text;
}

std::string other_designs(const std::vector<IfsDesign>& designs,
                          const std::vector<SkippedDesign>& skipped, const IfsDesign& chosen) {
  std::string names;
  for (const Entry& entry : entries(designs, skipped, false)) {
    if (entry.line == chosen.line) continue;
    // The separator depends on names being empty, not on a position, since the chosen design may
    // be the first entry: choosing a among a, b, c gives "b, c".
    names += (names.empty() ? "" : ", ") + entry.text;
  }
  return names;
}
