// graphic_dat: writes a graphic.dat file (per-image display defaults) from a text list.
//   graphic_dat [--scramble] LIST OUT
// The list format is described in graphic_dat_writer.h and docs/game-folder.md.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "graphic_dat/graphic_dat_writer.h"

namespace {

const char kUsage[] =
    "usage: graphic_dat [--scramble] LIST OUT\n"
    "Writes the display defaults of LIST as a graphic.dat file OUT; --scramble stores its body\n"
    "scrambled. LIST has one image a line: NAME key=value ... with the keys load, ani, step,\n"
    "mode, x, y, scale, color, cx, cy and flags (see docs/game-folder.md).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage, {"--scramble"})) return *done;
  std::vector<std::string> args(argv + 1, argv + argc);
  bool scramble = false;
  if (!args.empty() && args[0] == "--scramble") {
    scramble = true;
    args.erase(args.begin());
  }
  // --scramble comes first: anywhere else it would be taken for a file name.
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' ||
      args[1][0] == '-') {
    return toolcli::usage_error(kUsage);
  }
  std::string text, error;
  if (!toolcli::read_regular_file(args[0], &text, &error)) {
    std::fprintf(stderr, "graphic_dat: %s\n", error.c_str());
    return 1;
  }
  std::vector<layers::GraphicInfo> records;
  std::vector<uint8_t> bytes;
  if (!graphicdat::parse_list(text, &records, &error)) {
    std::fprintf(stderr, "graphic_dat: %s:%s\n", args[0].c_str(), error.c_str() + 5);
    return 1;
  }
  if (!graphicdat::build(records, scramble, &bytes, &error)) {
    std::fprintf(stderr, "graphic_dat: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  const std::string_view written(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!toolcli::write_output(args[1], written, &error)) {
    std::fprintf(stderr, "graphic_dat: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
