// The real Velmora saving and loading: a first run sets memory, shows a line (its snapshot),
// saves slot 1, changes the memory and loads slot 1; a second run continues from the newest
// save; a picture changed by recorded image operations comes back with a load. The script
// writes what it sees into SystemMemory, which system.dat keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_folder.h"

using testsupport::GameFolder;
using testsupport::GameFolderOptions;

namespace {

uint32_t word_at(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// SystemMemory word i in system.dat: after the format word, the settings and the sound block.
uint32_t sys_word(const std::string& sys, size_t i) {
  return word_at(sys, 2 + 816 + 2952 + 4 * i);
}

// A text line (its snapshot) whose passes s[101] counts: the first saves slot 1 and goes on
// below, a later one (after the load) goes to "loaded".
std::string line_saved_once(const char* text) {
  return std::string("line:\n  call text_h(0x0FFFFFFF, 0x0FFFFFFF, text\"") + text +
         "\", -2)\n"
         "  mov r3, 101\n"
         "  add s[r3], 1\n"
         "  mov r4, s[r3]\n"
         "  eq r4, 1\n"
         "  jz loaded, r4\n"
         "  call save(1, 1)\n";
}

// s[100]: UserMemory 0 as the script saw it after the load; s[101]: passes through the line;
// s[102]: 1 once a run continued from the newest save; s[103]: UserMemory 0 before a load.
const std::string kScript =
    "  call text_init(24, 40, 500, 800, 120, 40, 460, 0)\n"
    "  call get_new_savefile -> r5\n"
    "  mov r6, r5\n"
    "  eq r6, -1\n"
    "  jz continue_game, r6\n"
    "  mov r1, 0\n"
    "  mov u[r1], 11\n" +
    line_saved_once("a line to come back to") +
    "  mov r1, 0\n"
    "  mov u[r1], 22\n"
    "  mov r2, 103\n"
    "  mov s[r2], u[r1]\n"
    "  call load(1)\n"
    "  mov r2, 104\n"  // never reached: the load resumes at the line
    "  mov s[r2], 1\n"
    "loaded:\n"
    "  mov r1, 0\n"
    "  mov r2, 100\n"
    "  mov s[r2], u[r1]\n"
    "  call wait(50, 0)\n"
    "  end\n"
    "continue_game:\n"
    "  mov r2, 102\n"
    "  mov s[r2], 1\n"
    "  mov r2, 100\n"
    "  mov s[r2], 0\n"
    "  call load(r5)\n"
    "  end\n";

TEST(Save, SaveLoadAndContinueInTheRealProgram) {
  GameFolderOptions o;
  o.script = kScript;
  GameFolder game(o);
  const auto first = game.run({}, {{"VELMORA_FIXED_STEP_MS", "16"}}, 30);
  EXPECT_EQ(first.exit_code, 0) << first.output;
  ASSERT_TRUE(std::filesystem::exists(game.save() + "/save001.dat")) << first.output;
  std::string sys = testsupport::read_file(game.save() + "/system.dat");
  ASSERT_GT(sys.size(), 3770u + 4 * 105) << first.output;
  EXPECT_EQ(sys_word(sys, 103), 22u);  // the memory was changed before the load
  EXPECT_EQ(sys_word(sys, 100), 11u);  // and came back with it
  EXPECT_EQ(sys_word(sys, 101), 2u);   // the line ran again after the load
  EXPECT_EQ(sys_word(sys, 104), 0u);
  EXPECT_EQ(sys_word(sys, 102), 0u);
  EXPECT_EQ(int32_t(word_at(sys, 2 + 24)), 1);  // the newest save
  // No temporary file is left beside the save.
  for (const auto& e : std::filesystem::directory_iterator(game.save())) {
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  }

  const auto second = game.run({}, {{"VELMORA_FIXED_STEP_MS", "16"}}, 30);
  EXPECT_EQ(second.exit_code, 0) << second.output;
  sys = testsupport::read_file(game.save() + "/system.dat");
  EXPECT_EQ(sys_word(sys, 102), 1u);   // it continued from the newest save
  EXPECT_EQ(sys_word(sys, 100), 11u);  // with the saved memory
  EXPECT_EQ(sys_word(sys, 101), 3u);   // at the saved line
}

// Recorded image operations in the real program: a stretch of a red picture onto a layer
// recorded over a copy in the same slot turns the whole layer red, at once and again after a
// load, though the picture was cleared between the save and the load. s[110]: the control
// layer stretched alone; s[111], s[112]: the stretched layer before the save and after the load.
const std::string kStretchScript =
    "  call text_init(24, 40, 500, 800, 120, 40, 460, 0)\n"
    "  call sp_create(1, file\"#FFFFFFFF\", 100, 100, 64, 64)\n"
    "  call sp_create(2, file\"#FFFF0000\", 300, 100, 32, 32)\n"
    "  call sp_create(4, file\"#FFFFFFFF\", 400, 300, 64, 64)\n"
    "  call run(0, 0, 0)\n"
    "  call stretch_image(1, 2, 0)\n"
    "  call sp_bitblt(4, 0, 0, 8, 8, 2, 0, 0, 0)\n"
    "  call stretch_image(4, 2, 0)\n"
    "  mov r2, 110\n"
    "  call sp_get_pixel(1, 40, 40) -> r1\n"
    "  mov s[r2], r1\n"
    "  mov r2, 111\n"
    "  call sp_get_pixel(4, 40, 40) -> r1\n"
    "  mov s[r2], r1\n" +
    line_saved_once("a stretched picture") +
    "  call sp_boxfill(4, 0, 0, 64, 64, 0, -1)\n"
    "  call load(1)\n"
    "  end\n"
    "loaded:\n"
    "  mov r2, 112\n"
    "  call sp_get_pixel(4, 40, 40) -> r1\n"
    "  mov s[r2], r1\n"
    "  call wait(50, 0)\n"
    "  end\n";

TEST(Save, AStretchRecordedOverACopyShowsAndComesBackAfterALoad) {
  GameFolderOptions o;
  o.script = kStretchScript;
  GameFolder game(o);
  const auto run = game.run({"/DIB"}, {{"VELMORA_FIXED_STEP_MS", "16"}}, 30);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string sys = testsupport::read_file(game.save() + "/system.dat");
  ASSERT_GT(sys.size(), 3770u + 4 * 113) << run.output;
  EXPECT_EQ(sys_word(sys, 101), 2u) << "the line ran again after the load";
  EXPECT_EQ(sys_word(sys, 110), 0xFFFF0000u);
  EXPECT_EQ(sys_word(sys, 111), 0xFFFF0000u) << "the stretch over the copy, at once";
  EXPECT_EQ(sys_word(sys, 112), 0xFFFF0000u) << "and after the load";
}

}  // namespace
