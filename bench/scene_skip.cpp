// Skipping a scene in the real Velmora (1280 x 720 at 60 fps; headless with the software
// renderer, and under an X server of its own with each renderer when Xvfb is there): a
// background, the text window and 2,000 distinct lines, each a text_w line followed by
// wait(2000, 1), all passed over in skip mode (skip_set(1) with set_skip_unread(1), so unread
// lines are skipped too). The script reads the program's millisecond clock before the first line
// and after the last and keeps the difference in its system memory, which system.dat holds when
// it ends; lines per second come from that. The program's processor time per line is the
// difference between this run and the same script without the lines, over the line count.
// The peer: FreeType alone rendering every glyph of the same lines, as the least text work a
// line needs (the text window is redrawn with every line; the lines shown per frame while
// skipping are the program's own). Aim: at least 1,000 lines a second. Median of five runs, the
// two sides taking turns, per mode (--runs=N, --only=TEXT for the modes whose name holds it).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/display_modes.h"
#include "bench/game_folder_run.h"
#include "bench/process_figures.h"
#include "platform/image_codec.h"

namespace {

using benchfigures::median;

constexpr int kLines = 2000;
constexpr int kRuns = 5;

// The line number n as the script shows it: distinct, about 45 characters.
std::string line_text(int n) {
  static const char* const kWords[] = {"river",  "lantern", "morning", "quiet",  "harbour", "paper",
                                       "window", "garden",  "letter",  "summer", "station", "bell"};
  std::string s = "Line " + std::to_string(n) + ": the ";
  s += kWords[n % 12];
  s += " and the ";
  s += kWords[(n / 12) % 12];
  s += " were there again, ";
  s += kWords[(n * 7) % 12];
  s += ".";
  return s;
}

std::string png(int32_t w, int32_t h, uint32_t (*colour)(int32_t x, int32_t y)) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) px[size_t(y) * w + x] = colour(x, y);
  std::vector<uint8_t> out;
  platform::png_encode(px.data(), w, h, true, &out);
  return std::string(out.begin(), out.end());
}

std::string script(int lines) {
  std::string s =
      "  call text_init(24, 56, 520, 1168, 160, 56, 482, 0)\n"
      "  call text_set_base(file\"TEXTBASE\", 0, 470, 0)\n"
      "  call text_set_icon(0, file\"TEXTICON\", 1216, 664)\n"
      "  call text_set_icon(1, file\"TEXTICON\", 1216, 664)\n"
      "  call text_set_icon(2, file\"TEXTICON\", 1216, 664)\n"
      "  call text_set_rect(1, 96, 24, 24, 24)\n"
      "  call sp_set(file\"BACK\", 0, 10, 0)\n"
      "  call run(1, 0, 0)\n"
      "  call set_skip_unread(1)\n"
      "  call skip_set(1)\n"
      "  call time_get_time -> r3\n";
  for (int i = 0; i < lines; ++i) {
    s += "  call text_w(0x0FFFFFFF, text\"Rin\", text\"" + line_text(i + 1) + "\", 0)\n";
    s += "  call wait(2000, 1)\n";
  }
  s += "  call time_get_time -> r4\n"
       "  sub r4, r3\n"
       "  mov r1, 0\n"
       "  mov s[r1], r4\n"
       "  end\n";
  return s;
}

struct Run {
  bool ok = false;
  double ms = 0;      // the lines, on the program's clock
  double cpu_ms = 0;  // the whole process
};

Run run_program(const std::string& root, int lines, const benchdisplay::Mode& mode) {
  Run out;
  const std::vector<std::pair<std::string, std::string>> pictures = {
      {"BACK.png", png(1280, 720,
                       [](int32_t x, int32_t y) {
                         return 0xFF000000u | uint32_t(x * 255 / 1280) << 16 |
                                uint32_t(y * 255 / 720) << 8 | uint32_t((x + y) & 255);
                       })},
      {"TEXTBASE.png", png(1232, 240, [](int32_t, int32_t) { return 0xC0182030u; })},
      {"TEXTICON.png",
       png(96, 24, [](int32_t x, int32_t y) { return (x % 24 + y) % 3 ? 0xFFF0E0C0u : 0u; })},
  };
  const std::string product = "VelmoraBenchSkip" + std::to_string(getpid());
  if (!benchgame::make_game_folder(root, product, script(lines), pictures)) return out;
  const pid_t pid = benchgame::spawn_program(
      root + "/Velmora", root,
      benchdisplay::environment(mode, benchgame::headless_environment(root)), mode.args);
  if (pid < 0 || !benchgame::wait_program(pid, &out.cpu_ms)) {
    std::fprintf(stderr, "Velmora did not run to its end (%d lines)\n", lines);
    return out;
  }
  uint32_t ms = 0;
  if (!benchgame::system_memory_word(root, 0, &ms)) return out;
  out.ms = ms;
  out.ok = true;
  return out;
}

// The peer: every glyph of the lines rendered by FreeType alone (24 px, the face fontconfig
// gives for Japanese sans-serif), as the text of a line needs at the least. Milliseconds.
double freetype_lines_ms() {
  FcInit();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return -1;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, reinterpret_cast<const char*>(file), 0, &face))
    return -1;
  FT_Set_Pixel_Sizes(face, 0, 24);
  std::vector<uint8_t> area(1168 * 160);
  const auto start = std::chrono::steady_clock::now();
  for (int n = 1; n <= kLines; ++n) {
    const std::string text = line_text(n);
    int pen = 0;
    for (char c : text) {
      if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER)) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned row = 0; row < b.rows && row < 160; ++row)
        for (unsigned col = 0; col < b.width && pen + col < 1168; ++col)
          area[row * 1168 + pen + col] |= b.buffer[row * b.pitch + col];
      pen += static_cast<int>(face->glyph->advance.x >> 6);
      if (pen >= 1168) pen = 0;
    }
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const benchdisplay::Options opt = benchdisplay::options(argc, argv, "--runs=", kRuns);
  char folder[] = "/tmp/velmora-bench-skip-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string root = folder;
  const benchdisplay::XServer x;
  std::printf("%s\n", benchdisplay::x_note(x));
  bool any = false;
  for (const benchdisplay::Mode& mode : benchdisplay::modes(x)) {
    if (!opt.wants(mode)) continue;
    std::printf("%s:\n", mode.name.c_str());
    std::vector<double> rates, cpu_per_line, peer_rates;
    for (int run = 0; run < opt.count; ++run) {
      const Run lines = run_program(root + "/lines", kLines, mode);
      const Run none = run_program(root + "/none", 0, mode);
      const double peer_ms = freetype_lines_ms();
      if (!lines.ok || !none.ok || lines.ms <= 0) {
        std::printf("  run %d: no figures\n", run + 1);
        continue;
      }
      rates.push_back(kLines * 1000.0 / lines.ms);
      cpu_per_line.push_back((lines.cpu_ms - none.cpu_ms) / kLines);
      if (peer_ms > 0) peer_rates.push_back(kLines * 1000.0 / peer_ms);
      std::printf(
          "  run %d: %.0f lines/s (%.0f ms), %.2f ms processor time per line; FreeType alone "
          "%.0f lines/s\n",
          run + 1, rates.back(), lines.ms, cpu_per_line.back(),
          peer_ms > 0 ? peer_rates.back() : 0.0);
      std::fflush(stdout);
    }
    if (rates.empty()) continue;
    any = true;
    std::printf(
        "  %d skipped lines, median of %zu runs: %.0f lines/s, %.2f ms processor time per line; "
        "FreeType alone: %.0f lines/s; ratio %.2f (aim: at least 1000 lines/s)\n",
        kLines, rates.size(), median(rates), median(cpu_per_line), median(peer_rates),
        median(rates) / std::max(1.0, median(peer_rates)));
  }
  std::filesystem::remove_all(root);
  return any ? 0 : 1;
}
