// --method draw into SVG and PDF: documents that XML and PDF readers take,
// holding one outline for each copy the levels ask for.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

#include "tests/render/picture_file.h"
#include "tests/render/render_run.h"
#include "tests/render/tree_folder.h"

namespace {

// Runs the renderer on the built-in tree and checks what lands on disk through other readers:
// libxml2 for SVG, pdfinfo for PDF, a pixel count for PNG. The fixture exports tree.ifs before a
// test body starts, so no test needs another's files. For SVG, read_svg parses the text and walk
// gathers the comment and subpath count into one SvgSeen. Callers must look at parsed first,
// because a malformed document leaves the other fields at their defaults, which look like an empty
// drawing.
struct SvgSeen {
  bool parsed = false;
  std::string comment;    // the first comment
  uint64_t subpaths = 0;  // closed subpaths ("Z") of every path
};

// Siblings are taken by the loop and children by recursion, so nodes come in document order and
// the first comment with text is the one kept.
void walk(xmlNode* node, SvgSeen& seen) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_COMMENT_NODE && seen.comment.empty() && node->content != nullptr) {
      seen.comment = reinterpret_cast<const char*>(node->content);
    }
    if (node->type == XML_ELEMENT_NODE &&
        xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("path")) == 0) {
      // xmlGetProp returns a copy that the caller must free, or null for a path without the
      // attribute.
      if (xmlChar* d = xmlGetProp(node, reinterpret_cast<const xmlChar*>("d"))) {
        // One path may hold many outlines, so closings are counted, not elements; a lower-case "z"
        // would not count.
        for (const xmlChar* c = d; *c != 0; ++c) seen.subpaths += *c == 'Z';
        xmlFree(d);
      }
    }
    walk(node->children, seen);
  }
}

SvgSeen read_svg(const std::string& text) {
  SvgSeen seen;
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "out.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return seen;
  seen.parsed = true;
  // Starts from the document node's children, not the root element, so that a comment before the
  // root is seen too.
  walk(xmlDocGetRootElement(doc)->parent->children, seen);
  xmlFreeDoc(doc);
  return seen;
}

using DrawnTree = TreeFolder;

TEST_F(DrawnTree, WritesAnSvgWithItsOutlinesCounted) {
  const struct {
    const char* levels;
    uint64_t outlines;                                // the tree's three parts: 1 + 3 + 9 + ...
  } cases[] = {{"0", 1}, {"2", 13}, {nullptr, 364}};  // the tree's own 5 levels
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"tree.ifs", "--method", "draw",    "--size",
                                          "960x720",  "--output", "tree.svg"};
    // A null entry leaves --levels out, so the file's own count holds: 1 + 3 + 9 + 27 + 81 + 243 =
    // 364.
    if (c.levels != nullptr) arguments.insert(arguments.end(), {"--levels", c.levels});
    const ChildRun run = run_render(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const SvgSeen svg = read_svg(file_text(folder / "tree.svg"));
    ASSERT_TRUE(svg.parsed) << c.outlines;
    EXPECT_EQ(svg.comment, " " + std::to_string(c.outlines) + " outlines ");
    EXPECT_EQ(svg.subpaths, c.outlines);
  }
}

TEST_F(DrawnTree, LeavesOutOutlinesSmallerThanAPixel) {
  // 3^30 copies at the deepest level; those below a pixel are not drawn, nor their copies, so
  // that past some level more levels draw nothing more.
  uint64_t outlines[2] = {};
  for (int i = 0; i < 2; ++i) {
    const ChildRun run =
        run_render(folder, {"tree.ifs", "--method", "draw", "--size", "100x75", "--levels",
                            i == 0 ? "24" : "30", "--output", "tree.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    const SvgSeen svg = read_svg(file_text(folder / "tree.svg"));
    ASSERT_TRUE(svg.parsed);
    EXPECT_EQ(svg.comment, " " + std::to_string(svg.subpaths) + " outlines ");
    outlines[i] = svg.subpaths;
  }
  // More than the 364 outlines of five levels shows that --levels went past the file's own count.
  EXPECT_GT(outlines[0], 364u);
  EXPECT_EQ(outlines[1], outlines[0]);
}

TEST_F(DrawnTree, WritesAPdfThatPopplerReads) {
  const ChildRun run = run_render(folder, {"tree.ifs", "--method", "draw", "--size", "960x720",
                                           "--levels", "2", "--output", "tree.PDF"});
  ASSERT_EQ(run.status, 0) << run.err;
  const ChildRun info = run_child("/usr/bin/pdfinfo", "pdfinfo", {folder / "tree.PDF"}, "");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  // A pixel of --size becomes one point of the page.
  EXPECT_NE(info.out.find("Page size:       960 x 720 pts"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Subject:         13 outlines\n"), std::string::npos) << info.out;
}

TEST_F(DrawnTree, DrawsAPngOfTheSameOutlines) {
  const ChildRun run = run_render(folder, {"tree.ifs", "--method", "draw", "--size", "320x240",
                                           "--background", "transparent", "--output", "t.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  RgbaPicture picture;
  ASSERT_TRUE(read_picture(folder / "t.png", picture));
  uint64_t opaque = 0, clear = 0;
  // Starts at 3 to read the alpha byte of each RGBA pixel; partly transparent pixels count on
  // neither side.
  for (size_t i = 3; i < picture.rgba.size(); i += 4) {
    opaque += picture.rgba[i] == 255;
    clear += picture.rgba[i] == 0;
  }
  EXPECT_GT(opaque, 1000u);
  EXPECT_GT(clear, opaque);
}

}  // namespace
