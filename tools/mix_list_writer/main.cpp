// mix_list_writer: writes a voice mix list (the voices of one line, played together).
//   mix_list_writer OUT.mix NAME...   (1 to 8 names without extension, at most 31 bytes each)
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "mix_list.h"

namespace {

const char kUsage[] =
    "usage: mix_list_writer OUT.mix NAME...\n"
    "Writes a voice mix list: the voice files NAME... (without extension, 1 to 31 bytes each)\n"
    "that one line of dialogue plays together: one to eight names, as many as the game plays.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage)) return *done;
  if (argc < 3) return toolcli::usage_error(kUsage);
  std::string bytes, error;
  if (!mixlist::mix_list_bytes(std::vector<std::string>(argv + 2, argv + argc), &bytes, &error)) {
    std::fprintf(stderr, "mix_list_writer: %s; nothing written\n", error.c_str());
    return 2;
  }
  if (!toolcli::write_output(argv[1], bytes, &error)) {
    std::fprintf(stderr, "mix_list_writer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
