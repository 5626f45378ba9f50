// mask_writer: writes the demo game's transition masks as grey PNG pictures.
//   mask_writer OUTDIR [WIDTH HEIGHT]
// Writes OUTDIR/Mask00.png (left to right), Mask01.png (from the centre), Mask02.png (blinds),
// 800 x 600 unless a size is given.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "mask_pictures.h"
#include "platform/image_codec.h"

namespace {

const char kUsage[] =
    "usage: mask_writer OUTDIR [WIDTH HEIGHT]\n"
    "Writes three grey transition masks into the folder OUTDIR as PNG pictures: Mask00.png\n"
    "(left to right), Mask01.png (from the centre) and Mask02.png (blinds), WIDTH x HEIGHT\n"
    "pixels (1 to 8192 each, default 800 x 600).\n";

// Big enough for any screen, small enough that three pictures are made in a moment.
constexpr int kLargestSide = 8192;

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage)) return *done;
  if (argc != 2 && argc != 4) return toolcli::usage_error(kUsage);
  const auto w = argc == 4 ? toolcli::whole_number(argv[2], 1, kLargestSide) : 800;
  const auto h = argc == 4 ? toolcli::whole_number(argv[3], 1, kLargestSide) : 600;
  if (!w || !h) {
    std::fprintf(stderr, "mask_writer: WIDTH and HEIGHT must be 1 to %d\n", kLargestSide);
    return 2;
  }
  // The three masks replace an older set together or not at all.
  std::vector<uint8_t> pngs[3];
  std::vector<toolcli::Output> outputs;
  for (int n = 0; n < 3; ++n) {
    std::vector<uint32_t> px = maskwriter::mask_picture(n, *w, *h);
    if (px.empty() || !platform::png_encode(px.data(), *w, *h, false, &pngs[n])) {
      std::fprintf(stderr, "mask_writer: cannot make mask %d at %d x %d\n", n, *w, *h);
      return 1;
    }
    outputs.push_back({std::string(argv[1]) + "/Mask0" + std::to_string(n) + ".png",
                       {reinterpret_cast<const char*>(pngs[n].data()), pngs[n].size()}});
  }
  std::string error;
  if (!toolcli::write_outputs(outputs, &error)) {
    std::fprintf(stderr, "mask_writer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
