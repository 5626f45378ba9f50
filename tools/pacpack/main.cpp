// pacpack: packs the files of a folder into the archive that the game reads in its place.
//
//   pacpack FOLDER [ARCHIVE]
//
// Every regular file directly inside FOLDER is stored under its upper-cased name; ARCHIVE
// defaults to FOLDER with ".pac" appended, which is where the game looks for it. It lists what
// it packed, and warns when that is nothing: an empty archive hides nothing from the game, but
// it is seldom what its maker meant. What it leaves out besides subfolders (a tool's temporary
// file, a link to nothing, a FIFO, a device, a socket) it names, so that a maker whose file is
// a broken link learns it here, not from the game.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "pacpack/pac_writer.h"

namespace {

const char kUsage[] =
    "usage: pacpack FOLDER [ARCHIVE]\n"
    "Packs every file directly inside FOLDER into ARCHIVE (default FOLDER.pac), each under its\n"
    "upper-cased name, and lists what it packed. Subfolders are not packed. Name the folder in\n"
    "data/archive.dat so that the game searches it.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage)) return *done;
  if (argc < 2 || argc > 3 || argv[1][0] == '-') return toolcli::usage_error(kUsage);
  std::string folder = argv[1];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string archive = argc == 3 ? argv[2] : folder + ".pac";
  std::vector<pacpack::PackedFile> packed;
  std::vector<std::string> left_out;
  std::string error;
  const bool done = pacpack::pack_folder(folder, archive, &packed, &left_out, &error);
  for (const std::string& line : left_out) {
    std::fprintf(stderr, "pacpack: left out %s\n", line.c_str());
  }
  if (!done) {
    std::fprintf(stderr, "pacpack: %s\n", error.c_str());
    return 1;
  }
  if (packed.empty()) {
    std::fprintf(stderr,
                 "pacpack: warning: %s holds no files (subfolders are not packed); %s is an "
                 "empty archive\n",
                 folder.c_str(), archive.c_str());
    return 0;
  }
  size_t bytes = 0;
  for (const pacpack::PackedFile& f : packed) {
    std::printf("  %s (%zu bytes)\n", f.name.c_str(), f.size);
    bytes += f.size;
  }
  std::printf("pacpack: packed %zu file%s (%zu bytes) from %s into %s\n", packed.size(),
              packed.size() == 1 ? "" : "s", bytes, folder.c_str(), archive.c_str());
  return 0;
}
