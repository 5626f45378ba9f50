// ge_writer: turns a PNG picture into a GE file (for the demo game's pictures and for fixtures),
// or the difference of two PNG pictures of one size into a VKX file.
//   ge_writer IN.png [OUT] [TYPE [X Y [CELL_W CELL_H]]]
//   ge_writer --vkx BASE.png CHANGED.png OUT.vkx BASE_NAME
// TYPE 0 raw, 1 planes, 2 luma/chroma (lossy), 3 row filters (default; 24 bits when the
// picture is opaque, else 32, with the average filter below the first row). OUT defaults to IN
// with the extension .tga: the game finds a picture only under a name it tries (.vkx, .mpg,
// .tga, .bmp, .png, .jpg) and knows a GE file by its first bytes whatever the name.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/tool_files.h"
#include "ge_writer.h"
#include "platform/image_codec.h"

namespace {

const char kUsage[] =
    "usage: ge_writer IN.png [OUT] [TYPE [X Y [CELL_W CELL_H]]]\n"
    "Writes the PNG picture as a GE file. OUT: the file to write, by default IN with the\n"
    "extension .tga. The game looks for a picture under its name with .vkx, .mpg, .tga, .bmp,\n"
    ".png or .jpg and knows a GE file by its contents, so OUT needs one of those extensions.\n"
    "TYPE: 0 raw, 1 planes, 2 luma/chroma (lossy), 3 row filters (default).\n"
    "X Y: the picture's position; CELL_W CELL_H: its cell size, 0 to the picture's size\n"
    "(0: the whole picture).\n"
    "   or: ge_writer --vkx BASE.png CHANGED.png OUT.vkx BASE_NAME\n"
    "Writes the pixels where CHANGED differs from BASE (the rectangle around them, XOR-ed) as a\n"
    "VKX difference picture whose base is loaded by BASE_NAME.\n";

// The extensions the game's picture loader tries after a name.
const char* const kFoundExtensions[] = {".vkx", ".mpg", ".tga", ".bmp", ".png", ".jpg"};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The extension of the path's last component, "" for none.
std::string extension_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// IN with the extension .tga in place of its own.
std::string default_output(const std::string& in) {
  const std::string ext = extension_of(in);
  return in.substr(0, in.size() - ext.size()) + ".tga";
}

bool found_by_the_game(const std::string& path) {
  const std::string ext = lower(extension_of(path));
  return std::find(std::begin(kFoundExtensions), std::end(kFoundExtensions), ext) !=
         std::end(kFoundExtensions);
}

bool read_png(const char* path, platform::DecodedPixels* picture) {
  std::string bytes, error;
  if (!toolcli::read_regular_file(path, &bytes, &error)) {
    std::fprintf(stderr, "ge_writer: %s\n", error.c_str());
    return false;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!platform::png_decode(data, bytes.size(), platform::ImageLimits{}, picture, &error)) {
    std::fprintf(stderr, "%s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}

bool write_bytes(const char* path, const std::string& bytes) {
  std::string error;
  if (toolcli::write_output(path, bytes, &error)) return true;
  std::fprintf(stderr, "ge_writer: %s\n", error.c_str());
  return false;
}

// The rectangle around the pixels that differ, as XOR values (32 bits, so alpha changes too).
int write_vkx(char** argv) {
  platform::DecodedPixels base, changed;
  if (!read_png(argv[2], &base) || !read_png(argv[3], &changed)) return 1;
  if (base.width != changed.width || base.height != changed.height || base.width > 0xFFFF ||
      base.height > 0xFFFF) {
    std::fprintf(stderr, "ge_writer: %s and %s differ in size\n", argv[2], argv[3]);
    return 1;
  }
  int32_t x0 = base.width, y0 = base.height, x1 = -1, y1 = -1;
  for (int32_t y = 0; y < base.height; ++y) {
    for (int32_t x = 0; x < base.width; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(base.width) + x;
      if (base.pixels[i] == changed.pixels[i]) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // the same picture: one unchanged pixel
  const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<uint32_t> diff(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y0 + y) * static_cast<size_t>(base.width) + x0 + x;
      diff[static_cast<size_t>(y) * w + x] = base.pixels[i] ^ changed.pixels[i];
    }
  }
  gewriter::VkxOptions o;
  o.x = static_cast<uint16_t>(x0);
  o.y = static_cast<uint16_t>(y0);
  o.base_name = argv[5];
  o.filters = {0};
  const std::string vkx =
      gewriter::vkx_write(static_cast<uint16_t>(w), static_cast<uint16_t>(h), diff, o);
  return write_bytes(argv[4], vkx) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto done = toolcli::answer_options(argc, argv, kUsage, {"--vkx"})) return *done;
  if (argc > 1 && std::string(argv[1]) == "--vkx") {
    return argc == 6 ? write_vkx(argv) : toolcli::usage_error(kUsage);
  }
  if (argc < 2 || argv[1][0] == '-') return toolcli::usage_error(kUsage);
  // OUT may be left out: a number in its place is TYPE.
  const bool out_given = argc > 2 && !toolcli::whole_number(argv[2], INT32_MIN, INT32_MAX);
  const std::string in_path = argv[1];
  const std::string out_path = out_given ? argv[2] : default_output(in_path);
  const int first_number = out_given ? 3 : 2;
  const int count = argc - first_number;  // TYPE, X, Y, CELL_W, CELL_H
  int numbers[5] = {3, 0, 0, 0, 0};
  bool all_numbers = true;
  for (int i = 0; i < count && i < 5; ++i) {
    const auto n = toolcli::whole_number(argv[first_number + i], INT32_MIN, INT32_MAX);
    all_numbers = all_numbers && n;
    numbers[i] = n.value_or(0);
  }
  if (count == 2 || count == 4 || count > 5 || !all_numbers || out_path[0] == '-') {
    return toolcli::usage_error(kUsage);
  }
  if (numbers[0] < 0 || numbers[0] > 3) {
    std::fprintf(stderr, "ge_writer: TYPE must be 0, 1, 2 or 3, not %d\n", numbers[0]);
    return 2;
  }
  if (!found_by_the_game(out_path)) {
    std::fprintf(stderr,
                 "ge_writer: %s: the game never finds a picture of this name; name it with\n"
                 ".vkx, .mpg, .tga, .bmp, .png or .jpg (or leave OUT out for %s)\n",
                 out_path.c_str(), default_output(in_path).c_str());
    return 2;
  }
  if (out_path == in_path) {
    std::fprintf(stderr, "ge_writer: %s would be written over the picture it is made from\n",
                 out_path.c_str());
    return 2;
  }
  platform::DecodedPixels picture;
  if (!read_png(in_path.c_str(), &picture)) return 1;
  gewriter::GeOptions o;
  o.type = numbers[0];
  if (count > 1) o.x = numbers[1], o.y = numbers[2];
  if (count > 3) o.cell_width = numbers[3], o.cell_height = numbers[4];
  if (o.cell_width < 0 || o.cell_height < 0 || o.cell_width > picture.width ||
      o.cell_height > picture.height) {
    std::fprintf(stderr,
                 "ge_writer: CELL_W and CELL_H must be 0 to the picture's size (%d x %d), "
                 "not %d x %d\n",
                 picture.width, picture.height, o.cell_width, o.cell_height);
    return 2;
  }
  o.bits = picture.has_alpha ? 32 : 24;
  o.filters = {0};
  for (int32_t y = 1; y < picture.height; ++y) o.filters.push_back(4);
  const std::vector<uint32_t> pixels(picture.pixels.begin(), picture.pixels.end());
  const std::string ge = gewriter::ge_write(picture.width, picture.height, pixels, o);
  return write_bytes(out_path.c_str(), ge) ? 0 : 1;
}
