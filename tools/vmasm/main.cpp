// vmasm: assembles a script source into the five compiled-script files, or disassembles them.
// The source format is described in docs/script.md.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "vmasm/assembler.h"

namespace {

const char kUsage[] =
    "usage: vmasm SOURCE OUTDIR        assemble SOURCE into Script.src, File.dat, Text.dat,\n"
    "                                  Mem.dat and Point.dat in OUTDIR (created if missing)\n"
    "       vmasm -d INDIR [OUTFILE]   disassemble the five files in INDIR into a source\n"
    "                                  (to standard output without OUTFILE)\n"
    "       vmasm --help               this text\n"
    "The source format: docs/script.md.\n";

// argv[2] is INDIR and argv[3] is the optional OUTFILE; main only calls this when argc is 3 or 4.
int disassemble(int argc, char** argv) {
  std::string error, source;
  vmasm::ScriptFiles files;
  if (!vmasm::read_script_files(argv[2], &files, &error) ||
      !vmasm::disassemble(files, &source, &error)) {
    std::fprintf(stderr, "vmasm: %s\n", error.c_str());
    return 1;
  }
  // Without OUTFILE, the source goes to standard output and nothing is written to disk.
  if (argc < 4) {
    std::cout << source;
    return 0;
  }
  if (!toolcli::write_output(argv[3], source, &error)) {
    std::fprintf(stderr, "vmasm: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int assemble(const char* source_path, const char* out_dir) {
  std::string source, error;
  if (!toolcli::read_regular_file(source_path, &source, &error)) {
    std::fprintf(stderr, "vmasm: %s\n", error.c_str());
    return 1;
  }
  vmasm::ScriptFiles files;
  size_t line = 0;
  std::vector<vmasm::Warning> warnings;
  if (!vmasm::assemble(source, &files, &error, &line, &warnings)) {
    if (line)
      std::fprintf(stderr, "vmasm: %s:%zu: %s\n", source_path, line, error.c_str());
    else
      std::fprintf(stderr, "vmasm: %s: %s\n", source_path, error.c_str());
    return 1;
  }
  // Warnings are printed only after a successful assembly and do not stop the files from being
  // written.
  for (const vmasm::Warning& w : warnings) {
    std::fprintf(stderr, "vmasm: %s:%zu: warning: %s\n", source_path, w.line, w.text.c_str());
  }
  // Output is written only after assembly succeeds, so a failed source never replaces files
  // already in OUTDIR.
  if (!vmasm::write_script_files(files, out_dir, &error)) {
    std::fprintf(stderr, "vmasm: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // When answer_options returns a value, main exits with that code.
  if (auto done = toolcli::answer_options(argc, argv, kUsage, {"-d"})) return *done;
  if (argc >= 2 && std::string(argv[1]) == "-d") {
    return argc == 3 || argc == 4 ? disassemble(argc, argv) : toolcli::usage_error(kUsage);
  }
  // A path starting with '-' is refused, so a mistyped option is never taken as a file or folder.
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') return toolcli::usage_error(kUsage);
  return assemble(argv[1], argv[2]);
}
