// The demo game (build/demo/) as a player meets it, played headless with scripted input on a
// clock that moves 50 ms a frame, the opening movie left out (/MOVIESKIP): the title's Start
// button is clicked at frame 20 and "Play the scene" picked at frame 40; the scene's first line
// then shows at about frame 112 and has revealed itself by about frame 140. What the game did is
// read from its command log.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "e2e/built_game.h"
#include "support/x_server.h"

namespace {

using e2e::BuiltGame;

// The first three lines as the log shows them after the name of the text command.
const char kLine1[] = "  Welcome to the Velmora demo.";
const char kLine2[] = "  Listen: a voice on the left.";
const char kLine3[] = "  And two voices at once.";
const char kLine4[] = "  Oh! Turn the wheel up to read our lines again.";

// The title's Start button (520, 400, 240 x 60), then "Play the scene" (540, 300, 200 x 40).
const std::string kToTheScene = "15:0@640,430;20:800000;22:0;35:0@640,320;40:800000;42:0;";

std::string help(const BuiltGame& game, const testsupport::RunResult& r) {
  return r.output + "\n--- command log ---\n" + game.joined_log();
}

// The corner notice of the keys (880, 20, 380 x 44) and the backlog's heading (from 120, 24).
constexpr int kNotice[] = {880, 20, 1260, 64};
constexpr int kHeading[] = {120, 24, 700, 60};

int light_in(const platform::DecodedPixels& frame, const int (&r)[4]) {
  return e2e::light_pixels(frame, r[0], r[1], r[2], r[3]);
}

TEST(Demo, AltEnterSwitchesBetweenAWindowAndFullScreen) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // The first start is full screen: the 1280 x 720 game does not fit SDL's headless desktop
  // (1024 x 768). Alt+Enter on the title makes it a window; the next start takes the window
  // from system.dat, and Alt+Enter makes it full screen again. Each run ends once the game
  // has taken the key.
  for (const uint32_t kept : {0u, 1u}) {
    SCOPED_TRACE("the run that keeps " + std::to_string(kept));
    const auto r = game.play("10:20;12:24;14:0", 50, {"/MOVIESKIP"}, "get_message_param", 500);
    EXPECT_EQ(r.exit_code, 0) << help(game, r);
    EXPECT_EQ(game.kept_window_mode(), kept) << help(game, r);
  }
}

// Alt+Enter is the window's key: over a menu item it switches the mode and picks nothing, as
// the keyboard's does. Over "End" (540, 420) the Enter would otherwise end the game.
TEST(Demo, AltEnterOverAMenuItemOnlySwitchesTheMode) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // The Start button, then Alt+Enter with the cursor on "End", then "Play the scene".
  const auto r = game.play(
      "15:0@640,430;20:800000;22:0;35:0@640,440;40:20;42:24;44:0;"
      "55:0@640,320;60:800000;62:0",
      50, {"/MOVIESKIP"}, kLine1, 500);
  EXPECT_EQ(r.exit_code, 0) << help(game, r);
  EXPECT_EQ(game.count("get_message_param"), 1u) << help(game, r);
  EXPECT_EQ(game.kept_window_mode(), 0u) << help(game, r);  // from full screen to a window
  EXPECT_EQ(game.count(kLine1), 1u) << help(game, r);       // the menu was still there
}

// Alt+F4 asks as the close box does: No goes on, Yes ends the game.
TEST(Demo, AltF4AsksWhetherToEnd) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // Alt+F4 on the title (answered No), the Start button, Alt+F4 on the menu (answered Yes).
  const auto r = game.play("10:20;12:4020;14:0;15:0@640,430;20:800000;22:0;45:20;47:4020;49:0", 50,
                           {"/MOVIESKIP"}, {}, 500, {{"VELMORA_MSGBOX_ANSWERS", "7,6"}});
  EXPECT_EQ(r.exit_code, 0) << help(game, r);
  const std::string question = "本当に終了しますか？";
  const size_t first = r.output.find(question);
  ASSERT_NE(first, std::string::npos) << help(game, r);
  EXPECT_NE(r.output.find(question, first + 1), std::string::npos) << help(game, r);
  EXPECT_TRUE(game.has_line("select[2] End")) << help(game, r);  // the first answer went on
  EXPECT_EQ(game.count(kLine1), 0u) << help(game, r);
}

// The software renderer on an X server that offers no shared memory (built without it, or
// started so): SDL's window surface is then an image whose pixels Xlib frees as the window
// changes size and as it goes. A first start (full screen) takes Alt+Enter to a window and ends
// by Alt+F4 and Yes; the next start, with the saves the first wrote, starts in the game's
// 1280 x 720 window, plays the demo to its end and takes Alt+Enter back to full screen as the
// scene fades out. Each ends by itself, with code 0, having written the player's files. (Input
// comes well after a switch: without a window manager the window loses the focus as it changes
// mode, and an inactive window takes no input until it has it back.)
TEST(Demo, PlaysOnAnXServerWithoutSharedMemory) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  if (!testsupport::xvfb_available()) GTEST_SKIP() << "no Xvfb";
  testsupport::XServer x("1920x1080x24", false, false);
  ASSERT_TRUE(x.running());
  // Each question takes Yes: the first start's (full screen) and the close question.
  const std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "x11"},
                                                  {"DISPLAY", x.display()},
                                                  {"VELMORA_MSGBOX_ANSWERS", "6"},
                                                  {"ASAN_OPTIONS", "detect_leaks=0"}};
  struct Run {
    const char* what;
    std::string input;
    uint32_t kept;  // the window mode kept: 1 full screen, 0 a window
    const char* last_line;
  };
  const Run runs[] = {
      {"a first start", "10:20;12:24;14:0;60:20;62:4020;64:0", 0, nullptr},
      // Each line clicked once it has shown.
      {"a start with saves",
       kToTheScene + "160:800000@640,600;162:0;230:800000;232:0;300:800000;302:0;400:800000;402:0;"
                     "430:20;432:24;434:0",
       1, kLine4},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    const auto started = std::filesystem::file_time_type::clock::now();
    const auto r = game.play(run.input, 50, {"/MOVIESKIP"}, {}, 500, env);
    EXPECT_EQ(r.exit_code, 0) << help(game, r);
    for (const char* name : {"system.dat", "config.dat", "access.dat"}) {
      std::error_code e;
      const auto written = std::filesystem::last_write_time(game.save() + "/" + name, e);
      EXPECT_TRUE(!e && written >= started) << name << " was not written\n" << help(game, r);
    }
    EXPECT_EQ(game.kept_window_mode(), run.kept) << help(game, r);
    if (run.last_line) {
      EXPECT_EQ(game.count(run.last_line), 1u) << help(game, r);
    }
  }
}

TEST(Demo, OneClickEndsOneLine) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // One click, on the revealed first line; the game is stopped a second after the second line.
  const auto r =
      game.play(kToTheScene + "160:800000@640,600;162:0", 50, {"/MOVIESKIP"}, kLine2, 1000);
  EXPECT_EQ(r.exit_code, 0) << help(game, r);
  EXPECT_EQ(game.count(kLine1), 1u) << help(game, r);
  EXPECT_EQ(game.count(kLine2), 1u) << help(game, r);
  // The second line waits for a click of its own: the first click did not carry on to it.
  EXPECT_EQ(game.count(kLine3), 0u) << help(game, r);
  EXPECT_TRUE(game.has_line("text : voice VO01_001")) << help(game, r);
}

TEST(Demo, F2OnALineNotReadYetSaysWhyNothingIsSkipped) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // F2 at frame 150 on the first line, which is not read yet; the line is clicked at 175.
  const auto r = game.play(kToTheScene + "150:1000@640,600;152:0;175:800000;177:0", 50,
                           {"/MOVIESKIP"}, kLine2, 1000, game.frame_dump(156, 170, 50));
  EXPECT_EQ(r.exit_code, 0) << help(game, r);
  EXPECT_TRUE(game.has_line("cancel skip_set")) << help(game, r);
  EXPECT_TRUE(game.has_line("sp_text  120, Nothing read yet to skip")) << help(game, r);
  // Skip stayed off: the second line waited for the click instead of passing.
  EXPECT_EQ(game.count(kLine3), 0u) << help(game, r);
  const auto frames = game.dumped_frames();
  ASSERT_FALSE(frames.empty()) << help(game, r);
  for (const auto& [time, frame] : frames) {
    EXPECT_GT(light_in(frame, kNotice), 100) << "no notice at " << time << " ms";
  }
}

TEST(Demo, TheBacklogIsNotCoveredByTheNoticeOfAQuickSave) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  // F5 at frame 150 shows its notice for 90 frames; Up opens the backlog at 160, well within
  // them, and the right button closes it at 185.
  e2e::expect_backlog_clear_of_notice(
      game, kToTheScene + "150:8000@640,600;152:0;160:80;162:0;185:1000000;187:0", {"/MOVIESKIP"},
      168, 180, kNotice,
      [](const platform::DecodedPixels& frame) { return light_in(frame, kHeading) > 100; });
}

TEST(Demo, QuickKeysShowANoticeAndADamagedSaveSendsContinueBackToTheMenu) {
  BuiltGame game(e2e::built_game_folder("demo"));
  if (!game.present()) GTEST_SKIP() << "the demo game was not built";
  {
    SCOPED_TRACE("F5, the backlog (Up, then the right button) and F9 on the first line");
    const auto r = game.play(kToTheScene +
                                 "150:8000@640,600;152:0;160:80;162:0;175:1000000;177:0;"
                                 "190:80000;192:0",
                             50, {"/MOVIESKIP"}, "sp_text  120, Loaded");
    EXPECT_EQ(r.exit_code, 0) << help(game, r);
    EXPECT_TRUE(game.has_line("save  ")) << help(game, r);
    EXPECT_TRUE(game.has_line("sp_text  120, Saved")) << help(game, r);
    EXPECT_TRUE(game.has_line("history_begin")) << help(game, r);
    EXPECT_TRUE(game.has_line("history_end")) << help(game, r);
    EXPECT_TRUE(game.has_line("load ")) << help(game, r);
    // The load went back to the saved line, which shows again.
    EXPECT_EQ(game.count(kLine1), 2u) << help(game, r);
    ASSERT_TRUE(std::filesystem::exists(game.save() + "/save000.dat")) << help(game, r);
  }
  {
    SCOPED_TRACE("Continue on a damaged save, then End");
    const std::string path = game.save() + "/save000.dat";
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    const auto r = game.play(
        "15:0@640,430;20:800000;22:0;35:0@640,380;40:800000;42:0;"
        "65:0@640,440;70:800000;72:0",
        50, {"/MOVIESKIP"});
    // End was picked on the menu shown again: the game ended by itself.
    EXPECT_EQ(r.exit_code, 0) << help(game, r);
    EXPECT_NE(r.output.find("load error ["), std::string::npos) << help(game, r);
    EXPECT_TRUE(game.has_line("sp_text  7, The saved game could not be loaded.")) << help(game, r);
    EXPECT_EQ(game.count("select[1] Continue"), 2u) << help(game, r);
    EXPECT_EQ(game.count(kLine1), 0u) << help(game, r);
  }
}

}  // namespace
