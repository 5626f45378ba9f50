// The build-time tools as a game maker meets them: usage on --help and on bad arguments, output
// folders made on demand, errors that name the file and the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Orv/render/image/ge_image.h"
#include "Orv/render/image/vkx_image.h"
#include "platform/image_codec.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

std::string tool(const std::string& name) {
  return std::string(VELMORA_TOOLS_DIR) + "/" + name;
}

enum Stream { kStdout, kStderr };

// Runs a tool in `cwd` keeping only one of its streams, so that a test sees where its usage went.
testsupport::RunResult run_keeping(Stream kept, const std::string& name,
                                   const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> sh_args = {
      "-c", kept == kStdout ? "exec \"$0\" \"$@\" 2>/dev/null" : "exec \"$0\" \"$@\" >/dev/null",
      tool(name)};
  sh_args.insert(sh_args.end(), args.begin(), args.end());
  return testsupport::run_program("/bin/sh", sh_args, cwd);
}

// Every tool answers --help and -h with its usage on standard output and exit 0, and refuses an
// option it does not know with its usage on standard error and exit 2; neither writes a file,
// wherever the option stands (a tool used to take "--help" for the name of a file to write).
// The table must name every program the build puts into the tools folder.
TEST(ToolCli, EveryToolAnswersHelpAndRefusesUnknownOptions) {
  const char* const kTools[] = {
      "bitmap_font_writer", "cmdref",  "ge_writer",   "graphic_dat", "mask_writer",
      "mix_list_writer",    "pacpack", "tone_writer", "vmasm"};
  std::set<std::string> built;
  for (const auto& e : std::filesystem::directory_iterator(VELMORA_TOOLS_DIR)) {
    const auto exec = std::filesystem::perms::owner_exec;
    if (e.is_regular_file() && (e.status().permissions() & exec) == exec) {
      built.insert(e.path().filename().string());
    }
  }
  EXPECT_EQ(built, std::set<std::string>(std::begin(kTools), std::end(kTools)))
      << "every tool needs a row here";

  const struct {
    std::vector<std::string> args;
    int exit_code;
    Stream usage_on;
  } kAsks[] = {
      {{"--help"}, 0, kStdout},
      {{"-h"}, 0, kStdout},
      {{"OUT", "--help"}, 0, kStdout},
      {{"OUT", "-h", "1"}, 0, kStdout},
      {{"--bogus"}, 2, kStderr},
      {{"OUT", "--bogus"}, 2, kStderr},
      {{"OUT", "NAME", "-x"}, 2, kStderr},
  };
  for (const char* name : kTools) {
    for (const auto& ask : kAsks) {
      testsupport::TempDir dir;
      const std::string what = std::string(name) + " " + ask.args[0] + " " + ask.args.back();
      const testsupport::RunResult r = run_keeping(ask.usage_on, name, ask.args, dir.path());
      EXPECT_EQ(r.exit_code, ask.exit_code) << what << "\n" << r.output;
      EXPECT_NE(r.output.find(std::string("usage: ") + name), std::string::npos) << what << "\n"
                                                                                 << r.output;
      const Stream other = ask.usage_on == kStdout ? kStderr : kStdout;
      EXPECT_EQ(run_keeping(other, name, ask.args, dir.path()).output, "") << what;
      EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << what << " wrote a file";
    }
  }
}

TEST(ToolCli, HelpAndBadArguments) {
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int exit_code;
    const char* output;
  };
  const Case cases[] = {
      {"vmasm", {"--help"}, 0, "usage: vmasm SOURCE OUTDIR"},
      {"vmasm", {}, 2, "usage: vmasm"},
      {"vmasm", {"-x", "y"}, 2, "usage: vmasm"},
      {"vmasm", {"-d"}, 2, "usage: vmasm"},
      {"pacpack", {"--help"}, 0, "usage: pacpack FOLDER [ARCHIVE]"},
      {"pacpack", {}, 2, "usage: pacpack"},
      {"pacpack", {"--bogus"}, 2, "usage: pacpack"},
      {"graphic_dat", {"--help"}, 0, "usage: graphic_dat [--scramble] LIST OUT"},
      {"graphic_dat", {"list.txt"}, 2, "usage: graphic_dat"},
      {"ge_writer", {"--help"}, 0, "usage: ge_writer IN.png [OUT] [TYPE"},
      {"ge_writer", {"a.png"}, 1, "cannot read a.png"},
      {"ge_writer", {"a.png", "b.ge", "three"}, 2, "usage: ge_writer"},
      {"ge_writer", {"--vkx", "a.png", "b.png"}, 2, "usage: ge_writer"},
      {"cmdref", {"--help"}, 0, "usage: cmdref OUTFILE"},
      {"cmdref", {}, 2, "usage: cmdref"},
      {"cmdref", {"--check"}, 2, "usage: cmdref"},
      {"cmdref", {"out.md", "--check"}, 2, "usage: cmdref"},
      // A reference that cannot be read is said as such, not as one that differs.
      {"cmdref", {"--check", "missing.md"}, 1, "cmdref: cannot read missing.md: No such file"},
      {"vmasm", {"a.vms", "-d"}, 2, "usage: vmasm"},
      {"graphic_dat", {"list.txt", "--scramble"}, 2, "usage: graphic_dat"},
      {"ge_writer", {"a.png", "--vkx"}, 2, "usage: ge_writer"},
      // Numbers are whole numbers in their range, not what atoi makes of them.
      {"bitmap_font_writer", {"out.fnt", "24px"}, 2, "SIZE must be 8 to 256"},
      {"bitmap_font_writer", {"out.fnt", "7"}, 2, "SIZE must be 8 to 256"},
      {"tone_writer", {"out.wav", "2"}, 2, "PIECE must be 0 or 1"},
      {"tone_writer", {"out.wav", "one"}, 2, "PIECE must be 0 or 1"},
      {"mask_writer", {".", "0", "600"}, 2, "WIDTH and HEIGHT must be 1 to 8192"},
      {"mask_writer", {".", "800", "100000"}, 2, "WIDTH and HEIGHT must be 1 to 8192"},
      {"mix_list_writer", {"out.mix"}, 2, "usage: mix_list_writer"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    const testsupport::RunResult r = testsupport::run_program(tool(c.tool), c.args, dir.path());
    EXPECT_EQ(r.exit_code, c.exit_code) << c.tool << " " << (c.args.empty() ? "" : c.args[0]);
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
  }
}

TEST(ToolCli, AssemblerMakesItsFolderAndNamesFileAndLine) {
  testsupport::TempDir dir;
  const std::string good = dir.path() + "/good.vms";
  testsupport::write_file(good, "start:\n  end\n");
  const std::string out = dir.path() + "/game/scene";
  testsupport::RunResult r = testsupport::run_program(tool("vmasm"), {good, out});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(std::ifstream(out + "/Script.src").good());
  EXPECT_EQ(r.output, "") << "a script that ends has nothing to warn of";

  // Code that runs off its end assembles, with a warning at its last instruction.
  const std::string open_end = dir.path() + "/open.vms";
  testsupport::write_file(open_end, "start:\n  call wait(100, 0)\n");
  r = testsupport::run_program(tool("vmasm"), {open_end, out});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_NE(r.output.find("vmasm: " + open_end + ":2: warning: the code runs off its end"),
            std::string::npos)
      << r.output;

  const std::string bad = dir.path() + "/scene.vms";
  testsupport::write_file(bad, "start:\n  nop\n  jmp nowhere\n  end\n");
  r = testsupport::run_program(tool("vmasm"), {bad, out});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find("scene.vms:3: label never defined: nowhere"), std::string::npos)
      << r.output;

  r = testsupport::run_program(tool("pacpack"), {dir.path() + "/missing"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.output.find(dir.path() + "/missing"), std::string::npos) << r.output;
}

// ge_writer --vkx keeps only the rectangle that changed; the runtime's reader laid over the
// base gives the changed picture back, alpha included. Pictures of different sizes are refused.
TEST(ToolCli, VkxDifferenceGivesBackTheChangedPicture) {
  testsupport::TempDir dir;
  const int32_t w = 40, h = 30;
  std::vector<uint32_t> base(size_t(w) * h), changed;
  for (size_t i = 0; i < base.size(); ++i) base[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  changed = base;
  for (int32_t y = 10; y < 14; ++y) {
    for (int32_t x = 5; x < 25; ++x) changed[size_t(y) * w + x] ^= 0x80123456u;
  }
  auto save = [&](const std::string& name, const std::vector<uint32_t>& px, int32_t pw) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(platform::png_encode(px.data(), pw, int32_t(px.size()) / pw, true, &png));
    testsupport::write_file(dir.path() + "/" + name, std::string(png.begin(), png.end()));
  };
  save("base.png", base, w);
  save("changed.png", changed, w);
  save("small.png", std::vector<uint32_t>(20, 0xFF000000u), 5);
  const std::string vkx = dir.path() + "/diff.vkx";
  const testsupport::RunResult r = testsupport::run_program(
      tool("ge_writer"),
      {"--vkx", dir.path() + "/base.png", dir.path() + "/changed.png", vkx, "BASE.png"});
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string bytes = testsupport::read_file(vkx);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  VkxHeader header;
  ASSERT_TRUE(vkx_read_header(data, bytes.size(), &header));
  EXPECT_EQ(header.x, 5);
  EXPECT_EQ(header.y, 10);
  EXPECT_EQ(header.width, 20);
  EXPECT_EQ(header.height, 4);
  EXPECT_STREQ(header.base_name, "BASE.png");
  std::vector<uint32_t> pixels = base;
  std::string error;
  ASSERT_TRUE(vkx_apply_pixels(data, bytes.size(), pixels.data(), w, h, w, &error)) << error;
  EXPECT_EQ(pixels, changed);

  const testsupport::RunResult bad = testsupport::run_program(
      tool("ge_writer"), {"--vkx", dir.path() + "/base.png", dir.path() + "/small.png",
                          dir.path() + "/bad.vkx", "BASE.png"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.output.find("differ in size"), std::string::npos) << bad.output;
}

// ge_writer names its output as the game finds it (IN with .tga) unless told otherwise, and
// refuses a name the game never finds, a type outside 0-3 and cells that are negative or larger
// than the picture, writing nothing; mix_list_writer refuses a ninth name and a name with its
// extension.
TEST(ToolCli, ToolsRefuseWhatTheGameCannotUse) {
  testsupport::TempDir dir;
  std::vector<uint8_t> png;
  ASSERT_TRUE(platform::png_encode(std::vector<uint32_t>(20 * 30, 0xFF336699u).data(), 20, 30,
                                   false, &png));
  testsupport::write_file(dir.path() + "/item.png", std::string(png.begin(), png.end()));
  testsupport::RunResult r = testsupport::run_program(
      tool("ge_writer"), {"item.png", "3", "4", "5", "20", "10"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.output;
  const std::string ge = testsupport::read_file(dir.path() + "/item.tga");
  GeHeader header;
  ASSERT_TRUE(ge_read_header(reinterpret_cast<const uint8_t*>(ge.data()), ge.size(), &header));
  EXPECT_EQ(header.x, 4);
  EXPECT_EQ(header.y, 5);
  EXPECT_EQ(header.cell_width, 20);
  EXPECT_EQ(header.cell_height, 10);
  EXPECT_EQ(header.type, 3);
  std::filesystem::remove(dir.path() + "/item.tga");

  struct Case {
    const char* tool;
    std::vector<std::string> args;
    const char* output;
  };
  std::vector<std::string> nine = {"out.mix"};
  for (int i = 1; i <= 9; ++i) nine.push_back("V" + std::to_string(i));
  const Case cases[] = {
      {"ge_writer",
       {"item.png", "item.ge"},
       "item.ge: the game never finds a picture of this name"},
      {"ge_writer", {"item.png", "4"}, "TYPE must be 0, 1, 2 or 3, not 4"},
      {"ge_writer", {"item.png", "out.tga", "-1"}, "TYPE must be 0, 1, 2 or 3, not -1"},
      {"ge_writer",
       {"item.png", "3", "0", "0", "-20", "10"},
       "CELL_W and CELL_H must be 0 to the picture's size (20 x 30), not -20 x 10"},
      {"ge_writer",
       {"item.png", "out.tga", "3", "0", "0", "20", "31"},
       "CELL_W and CELL_H must be 0 to the picture's size (20 x 30), not 20 x 31"},
      {"mix_list_writer", nine, "9 names given; the game plays at most 8"},
      {"mix_list_writer",
       {"out.mix", "V1", "v02.ogg"},
       "v02.ogg: give the name without its extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args[1]);
    r = testsupport::run_program(tool(c.tool), c.args, dir.path());
    EXPECT_EQ(r.exit_code, 2) << r.output;
    EXPECT_NE(r.output.find(c.output), std::string::npos) << r.output;
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      files.insert(e.path().filename().string());
    }
    EXPECT_EQ(files, std::set<std::string>{"item.png"}) << "nothing is written";
  }
}

}  // namespace
