// README.md's layout table names the folders as they are: every folder a row names is there, and
// every folder of the checkout's top and of program/ has a row of its own or of a folder in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The folders (without their trailing '/') that the first cells of the rows under the heading
// "## Layout" name in backquotes.
std::vector<std::string> layout_folders(const std::string& readme) {
  std::vector<std::string> folders;
  std::istringstream in(readme);
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Layout";
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (size_t at = cell.find('`'); at != std::string::npos; at = cell.find('`', at)) {
      const size_t end = cell.find('`', at + 1);
      std::string name = cell.substr(at + 1, end - at - 1);
      if (!name.empty() && name.back() == '/') name.pop_back();
      folders.push_back(name);
      at = end + 1;
    }
  }
  return folders;
}

// The faults of the table against the tree at source: rows that name no folder, and folders
// (top level and program/) with no row of their own or of a folder in them.
std::vector<std::string> layout_faults(const fs::path& source) {
  const std::vector<std::string> rows =
      layout_folders(testsupport::read_file(source / "README.md"));
  std::vector<std::string> faults;
  for (const std::string& row : rows) {
    if (!fs::is_directory(source / row)) faults.push_back(row + ": no such folder");
  }
  const auto covered = [&](const std::string& folder) {
    for (const std::string& row : rows) {
      if (row == folder || row.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
  };
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(source)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name[0] != '.' && name.rfind("build", 0) != 0) {
      folders.insert(name);
    }
  }
  if (fs::is_directory(source / "program")) {
    for (const auto& entry : fs::directory_iterator(source / "program")) {
      if (entry.is_directory()) folders.insert("program/" + entry.path().filename().string());
    }
  }
  for (const std::string& folder : folders) {
    if (!covered(folder)) faults.push_back(folder + ": no row");
  }
  return faults;
}

TEST(ReadmeLayout, FaultsOfATableAgainstItsTree) {
  testsupport::TempDir dir;
  testsupport::write_file(dir / "README.md",
                          "# X\n## Layout\n\n| folder | what |\n|---|---|\n"
                          "| `program/` | top |\n| `program/engine/` | machine |\n"
                          "| `program/gone/` | moved away |\n| `Orv/core/`, `tools/` | two |\n"
                          "## Next\n| `program/text/` | not in the section |\n");
  for (const char* folder :
       {"program/engine", "program/text", "Orv/core", "tools", "build-san", ".ci"}) {
    testsupport::write_file(dir / (std::string(folder) + "/x.h"), "");
  }
  const std::vector<std::string> faults = layout_faults(dir.path());
  EXPECT_EQ(faults,
            (std::vector<std::string>{"program/gone: no such folder", "program/text: no row"}));
}

TEST(ReadmeLayout, TheTableMatchesTheFolders) {
  for (const std::string& fault : layout_faults(VELMORA_SOURCE_DIR)) ADD_FAILURE() << fault;
}

}  // namespace
