// The documents a newcomer reads link to each other: every relative link of README.md,
// tools/README.md and docs/*.md names a file that is there and, with a #fragment, a heading of
// that file (as the repository's web view makes heading anchors: lower case, punctuation
// dropped, blanks as hyphens).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The anchor of a heading's text.
std::string anchor_of(const std::string& heading) {
  std::string out;
  for (unsigned char c : heading) {
    if (std::isalnum(c) || c == '_' || c == '-') {
      out += static_cast<char>(std::tolower(c));
    } else if (c == ' ') {
      out += '-';
    } else if (c >= 0x80) {
      out += static_cast<char>(c);  // letters of other scripts stay
    }
  }
  return out;
}

// The anchors of a Markdown file's headings, outside fenced code.
std::set<std::string> anchors(const fs::path& file) {
  std::set<std::string> out;
  std::istringstream lines(read(file));
  bool fenced = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (fenced || line.empty() || line[0] != '#') continue;
    const size_t text = line.find_first_not_of('#');
    if (text == std::string::npos || line[text] != ' ') continue;
    out.insert(anchor_of(line.substr(text + 1)));
  }
  return out;
}

// The targets of the inline links "[...](target)" of a Markdown text.
std::vector<std::string> link_targets(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
    const size_t end = text.find(')', at + 2);
    if (end == std::string::npos) break;
    const std::string target = text.substr(at + 2, end - at - 2);
    if (target.empty() || target.find(' ') != std::string::npos) continue;
    out.push_back(target);
  }
  return out;
}

// The faults of one file's links, one line each.
std::vector<std::string> link_faults(const fs::path& file) {
  std::vector<std::string> faults;
  for (const std::string& target : link_targets(read(file))) {
    if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
    const size_t hash = target.find('#');
    const std::string path = target.substr(0, hash);
    const fs::path linked = path.empty() ? file : file.parent_path() / path;
    if (!fs::exists(linked)) {
      faults.push_back(file.filename().string() + ": " + target + " names no file");
      continue;
    }
    if (hash == std::string::npos || linked.extension() != ".md") continue;
    if (!anchors(linked).count(target.substr(hash + 1))) {
      faults.push_back(file.filename().string() + ": " + target + " names no heading");
    }
  }
  return faults;
}

TEST(DocumentLinks, AnchorsAndTargetsAreFound) {
  testsupport::TempDir dir;
  testsupport::write_file(dir / "sub/b.md",
                          "# The `b` page: 3. Steps\n```\n# not a heading\n```\n");
  testsupport::write_file(dir / "a.md",
                          "[ok](sub/b.md#the-b-page-3-steps) [web](https://x.org/y)\n"
                          "[gone](sub/c.md) [code](sub/b.md#not-a-heading) [self](#a)\n# A\n");
  const std::vector<std::string> faults = link_faults(dir / "a.md");
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0], "a.md: sub/c.md names no file");
  EXPECT_EQ(faults[1], "a.md: sub/b.md#not-a-heading names no heading");
}

TEST(DocumentLinks, EveryRelativeLinkOfTheDocumentsResolves) {
  const fs::path source = VELMORA_SOURCE_DIR;
  std::vector<fs::path> files = {source / "README.md", source / "tools" / "README.md"};
  for (const auto& entry : fs::directory_iterator(source / "docs")) {
    if (entry.path().extension() == ".md") files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    ASSERT_TRUE(fs::exists(file)) << file;
    for (const std::string& fault : link_faults(file)) ADD_FAILURE() << fault;
  }
}

}  // namespace
