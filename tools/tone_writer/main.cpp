// tone_writer: writes the demo game's music as a WAV file (the build encodes it as Ogg Vorbis).
//   tone_writer OUT.wav [PIECE]   (piece 0 or 1)
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "tones.h"

namespace {

const char kUsage[] =
    "usage: tone_writer OUT.wav [PIECE]\n"
    "Writes the demo's music as a WAV file (44,100 Hz, stereo, 16-bit): a lead-in note, then a\n"
    "four-note phrase of sine tones that loops from byte 88,200 of the sound data. PIECE 0\n"
    "(the default) rises in C major, 1 falls in A minor.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage)) return *done;
  if (argc != 2 && argc != 3) return toolcli::usage_error(kUsage);
  const auto piece = argc == 3 ? toolcli::whole_number(argv[2], 0, 1) : 0;
  if (!piece) {
    std::fputs("tone_writer: PIECE must be 0 or 1\n", stderr);
    return 2;
  }
  const std::string wav = tonewriter::tone_wav(*piece);
  std::string error;
  if (!toolcli::write_output(argv[1], wav, &error)) {
    std::fprintf(stderr, "tone_writer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
