// The guide's example game (build/examples/, made from examples/) played through headless with
// scripted input on a clock that moves 50 ms a frame: a line clicked, a save, a choice, a load
// that takes the game back before the choice, the other choice and its ending, then a second
// run that continues from the save. What it leaves: the save file, and in system.dat the count
// of each ending reached (system memory words 0, the sea, and 1, the hills).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/built_game.h"

namespace {

using e2e::BuiltGame;

uint32_t system_memory_word(const std::string& sys, size_t i) {
  // After the file's format word, the 816 bytes of settings and the 2,952 of the sound block.
  const size_t at = 2 + 816 + 2952 + 4 * i;
  if (sys.size() < at + 4) return 0xFFFFFFFFu;
  return uint32_t(uint8_t(sys[at])) | uint32_t(uint8_t(sys[at + 1])) << 8 |
         uint32_t(uint8_t(sys[at + 2])) << 16 | uint32_t(uint8_t(sys[at + 3])) << 24;
}

std::string help(const BuiltGame& game, const testsupport::RunResult& r) {
  return r.output + "\n--- command log ---\n" + game.joined_log();
}

// Alt+Enter on the title, before its menu is used.
const char kAltEnter[] = "10:20;12:24;14:0;";
// Items of the title menu (520, 300 / 360 / 420, 240 x 40) and of the choice (900, 180 / 240).
const char kTitleStart[] = "15:0@640,320;20:800000;22:0;";
const char kTitleContinue[] = "15:0@640,380;20:800000;22:0;";
const char kClickTheLine[] = "800000@640,600;";
const char kTheSea[] = "0@1020,200;";
const char kTheHills[] = "0@1020,260;";
const char kTitleEnd[] = "0@640,440;";

TEST(ExampleGame, PlayedThroughWithASaveALoadAndAChoiceThenContinued) {
  BuiltGame game(e2e::built_game_folder("examples"));
  if (!game.present()) GTEST_SKIP() << "the example game was not built (no ImageMagick)";
  {
    SCOPED_TRACE("first run");
    // Alt+Enter at 12 on the title; line 1 from frame 32 is clicked at 60; line 2 saved with F5 at
    // 90 and clicked at 100; the hills picked at 120; F9 at 160 goes back to line 2, clicked at
    // 200; the sea picked at 220, its line clicked at 260; End picked on the title menu at 310.
    const std::string input =
        std::string(kAltEnter) + kTitleStart + "60:" + kClickTheLine + "62:0;" +
        "90:8000;92:0;100:" + kClickTheLine + "102:0;115:" + kTheHills +
        "120:800000;122:0;160:80000;162:0;200:" + kClickTheLine + "202:0;215:" + kTheSea +
        "220:800000;222:0;260:" + kClickTheLine + "262:0;305:" + kTitleEnd + "310:800000;312:0";
    const auto r = game.play(input, 50, {});
    ASSERT_EQ(r.exit_code, 0) << help(game, r);
    EXPECT_TRUE(std::filesystem::exists(game.save() + "/save000.dat")) << help(game, r);
    EXPECT_EQ(game.count("  From up here you see the whole town."), 1u) << help(game, r);
    EXPECT_TRUE(game.has_line("sp_text  120, Loaded")) << help(game, r);
    EXPECT_EQ(game.count("  The sea road is longer, but I like it."), 2u) << help(game, r);
    // The hills were loaded away before their ending: only the sea's counts.
    const std::string sys = testsupport::read_file(game.save() + "/system.dat");
    EXPECT_EQ(system_memory_word(sys, 0), 1u) << help(game, r);
    EXPECT_EQ(system_memory_word(sys, 1), 0u) << help(game, r);
    // The first start was full screen (the game does not fit SDL's headless desktop): Alt+Enter
    // made it a window.
    EXPECT_EQ(game.kept_window_mode(), 0u) << help(game, r);
  }
  {
    SCOPED_TRACE("second run: Continue");
    // Continue loads the save at line 2 (clicked at 60); the hills picked at 80, their line
    // clicked at 120; End picked at 170.
    const std::string input = std::string(kTitleContinue) + "60:" + kClickTheLine +
                              "62:0;75:" + kTheHills + "80:800000;82:0;120:" + kClickTheLine +
                              "122:0;165:" + kTitleEnd + "170:800000;172:0";
    const auto r = game.play(input, 50, {});
    ASSERT_EQ(r.exit_code, 0) << help(game, r);
    EXPECT_TRUE(game.has_line("load ")) << help(game, r);
    EXPECT_EQ(game.count("  The sun is setting."), 0u) << help(game, r);
    const std::string sys = testsupport::read_file(game.save() + "/system.dat");
    EXPECT_EQ(system_memory_word(sys, 0), 1u) << help(game, r);
    EXPECT_EQ(system_memory_word(sys, 1), 1u) << help(game, r);
  }
}

TEST(ExampleGame, TheBacklogIsNotCoveredByTheNoticeOfAQuickSave) {
  BuiltGame game(e2e::built_game_folder("examples"));
  if (!game.present()) GTEST_SKIP() << "the example game was not built (no ImageMagick)";
  // F5 at frame 40 on the first line shows its notice for 90 frames; Up opens the backlog at
  // 45, well within them, and the right button closes it at 70. The notice's box is at 1000, 20
  // (260 x 44); the backlog's shade darkens the orange top of the background.
  e2e::expect_backlog_clear_of_notice(
      game, std::string(kTitleStart) + "40:8000@640,600;42:0;45:80;47:0;70:1000000;72:0", {}, 52,
      66, {1000, 20, 1260, 64}, [](const platform::DecodedPixels& frame) {
        const uint32_t corner = frame.pixels[40 * static_cast<size_t>(frame.width) + 40];
        return ((corner >> 16) & 0xFFu) < 0x60u;
      });
}

}  // namespace
