/*
 * Pairs each of the five file names with its ScriptFiles member through a pointer-to-member table,
 * so reading and writing walk the same list in the same order. Writing creates the folder first,
 * then passes all five outputs to write_outputs in one call. Reading stops at the first file that
 * fails, leaving the earlier members filled.
 */
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/tool_files.h"
#include "vmasm/assembler.h"

namespace vmasm {
namespace {

struct Named {
  const char* name;
  std::string ScriptFiles::*member;
};
const Named kFiles[5] = {{"Script.src", &ScriptFiles::script},
                         {"File.dat", &ScriptFiles::file},
                         {"Text.dat", &ScriptFiles::text},
                         {"Mem.dat", &ScriptFiles::mem},
                         {"Point.dat", &ScriptFiles::point}};

}  // namespace

bool write_script_files(const ScriptFiles& files, const std::string& dir, std::string* error) {
  std::error_code ec;
  // create_directories reports no error when the folder already exists.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    *error = "cannot create the folder " + dir + ": " + ec.message();
    return false;
  }
  // The five files together or none: a script whose texts or labels are another build's runs
  // wrong without a word.
  std::vector<toolcli::Output> outputs;
  for (const Named& f : kFiles) outputs.push_back({dir + "/" + f.name, files.*f.member});
  return toolcli::write_outputs(outputs, error);
}

bool read_script_files(const std::string& dir, ScriptFiles* files, std::string* error) {
  for (const Named& f : kFiles) {
    if (!toolcli::read_regular_file(dir + "/" + f.name, &(files->*f.member), error)) return false;
  }
  return true;
}

}  // namespace vmasm
