// bitmap_font_writer: writes a bitmap font in the platform's font file layout.
//   bitmap_font_writer OUT.fnt [SIZE]   (size in pixels, 8 to 256; default 24)
// The glyphs are box outlines (bitmap_font_file.h), enough to try text layout with.
#include <cstdio>
#include <string>

#include "bitmap_font_file.h"
#include "cli/command_line.h"
#include "cli/tool_files.h"

namespace {

const char kUsage[] =
    "usage: bitmap_font_writer OUT.fnt [SIZE]\n"
    "Writes a bitmap font for the platform's font loader: box-outline glyphs for ASCII and\n"
    "hiragana, SIZE pixels high (8 to 256, default 24).\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage)) return *done;
  if (argc != 2 && argc != 3) return toolcli::usage_error(kUsage);
  const auto size = argc == 3 ? toolcli::whole_number(argv[2], 8, 256) : 24;
  if (!size) {
    std::fputs("bitmap_font_writer: SIZE must be 8 to 256\n", stderr);
    return 2;
  }
  const int ascent = *size * 7 / 8;
  const std::string file =
      bitmapfont::bitmap_font_file(*size, ascent, bitmapfont::outline_glyphs(*size, ascent));
  std::string error;
  if (!toolcli::write_output(argv[1], file, &error)) {
    std::fprintf(stderr, "bitmap_font_writer: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
