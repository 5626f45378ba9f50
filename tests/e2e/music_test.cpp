// The real Velmora playing music from a script: the file is found beside the game (or its
// absence is reported), and the volumes the script set are in system.dat when it ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/game_folder.h"
#include "support/sound_fixtures.h"

using testsupport::GameFolder;
using testsupport::GameFolderOptions;

namespace {

// A sound is tried only in the forms that are there: music kept as WAV logs no failed Ogg
// load. Missing music is named with what was tried where; damaged music keeps the loader's own
// line naming the file.
TEST(Music, ScriptPlaysMusicAndKeepsItsVolumes) {
  enum Content { kNone, kGood, kPacked, kDamaged };
  struct Case {
    const char* what;
    Content content;
  };
  const Case cases[] = {{"music beside the game", kGood},
                        {"music in the archive", kPacked},
                        {"music missing", kNone},
                        {"music damaged", kDamaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolderOptions o;
    o.script =
        "  call set_master_volume(80)\n"
        "  call bgm_set_volume(30)\n"
        "  call bgm_play(0, file\"TUNE\", 5, 25, 0, 0, 0) -> r1\n"
        "  call wait(200, 0)\n"
        // The cross-fade: the old music keeps playing on channel 1.
        "  call bgm_play(-1, file\"TUNE2\", 1, 0, 0, 0, 0)\n"
        "  call get_bgm_pos(1, -1) -> r2\n"
        "  call get_bgm_pos(0, -1) -> r4\n"
        "  mov s[r0], r2\n"
        "  mov r3, 1\n"
        "  mov s[r3], r4\n"
        "  call bgm_stop(-1, 50)\n"
        "  call wait(100, 0)\n"
        "  end\n";
    testsupport::WavLayout layout;
    layout.samples = std::string(44100 * 4, '\x10');
    if (c.content == kPacked) {
      o.members = {{"TUNE.WAV", testsupport::make_wav(layout)},
                   {"TUNE2.WAV", testsupport::make_wav(layout)}};
    }
    GameFolder game(o);
    const bool file_there = c.content == kGood || c.content == kPacked;
    if (c.content == kGood || c.content == kDamaged) {
      const std::string wav = c.content == kGood ? testsupport::make_wav(layout) : "RIFF junk";
      std::filesystem::create_directories(game / "data");
      testsupport::write_file(game / "data/TUNE.WAV", wav);
      testsupport::write_file(game / "data/TUNE2.WAV", wav);
    }
    const auto r = game.run({}, {}, 30);
    auto has = [&](const std::string& text) { return r.output.find(text) != std::string::npos; };
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(has("sound load error [TUNE]"), !file_there) << r.output;
    EXPECT_FALSE(has("Ogg File Open Error")) << r.output;
    EXPECT_FALSE(has("OrvSoundOggCreate Fail")) << r.output;
    EXPECT_EQ(has("  no sound TUNE with .ogg, .wav, loose or in the folder's .pac archive, in "),
              c.content == kNone)
        << r.output;
    if (c.content == kNone) {
      EXPECT_TRUE(has(game / "data")) << r.output;
    }
    EXPECT_EQ(has("sound: TUNE.wav: not a RIFF WAVE file"), c.content == kDamaged) << r.output;
    const std::string sys = testsupport::read_file(game.save() + "/system.dat");
    ASSERT_GT(sys.size(), 826u) << r.output;
    auto word = [&](size_t at) {
      return uint32_t(uint8_t(sys[at])) | uint32_t(uint8_t(sys[at + 1])) << 8 |
             uint32_t(uint8_t(sys[at + 2])) << 16 | uint32_t(uint8_t(sys[at + 3])) << 24;
    };
    EXPECT_EQ(word(818), 8000u);      // master
    EXPECT_EQ(word(818 + 4), 3000u);  // music
    EXPECT_EQ(word(818 + 8), 0u);     // background voices: untouched
    // The music handles of channels 1 (the first piece) and 0 (the second), in memory cells.
    ASSERT_GT(sys.size(), 3778u);
    const uint32_t first = word(3770), second = word(3774);
    EXPECT_EQ(first != 0, file_there) << std::hex << first;
    EXPECT_EQ(second != 0, file_there) << std::hex << second;
    if (file_there) {
      EXPECT_NE(first, second);
    }
  }
}

}  // namespace

namespace {

// Sounds of none (0x0FFFFFFF) are no missing files: neither the commands nor the load of a save
// that keeps their channels says a word about one. The line is saved after its click, the save
// loaded once, and the line clicked again.
TEST(Music, SoundsOfNoneSayNothingOfAMissingFile) {
  GameFolderOptions o;
  o.script =
      ".stamp 0x77\n"
      "  call text_init(24, 56, 520, 1168, 160, 56, 482, 0)\n"
      "  call voice_check_enable(1)\n"
      "  call bgm_play(0, 0x0FFFFFFF, 1, 0, 0, 0, 0)\n"
      "  call se_load(0x0FFFFFFF, 2, 0)\n"
      "  call se_play_ex(3, 0x0FFFFFFF, 1, 0, 0)\n"
      "  call bgv_play(5, 0x0FFFFFFF, 1, 0)\n"
      "  call text(0x0FFFFFFF, text\"Rin\", text\"Nothing to hear.\", 0)\n"
      "  mov r2, 0\n"
      "  add s[r2], 1\n"
      "  mov r3, s[r2]\n"
      "  eq r3, 1\n"
      "  jz done, r3\n"
      "  call save(1, 1)\n"
      "  call load(1)\n"
      "done:\n"
      "  call text_file_save(text\"done.txt\", text\"loaded once\")\n"
      "  end\n";
  GameFolder game(o);
  const auto r = game.run({}, {{"VELMORA_INPUT_SCRIPT", "60:800000@640,600;62:0;120:800000;122:0"},
                               {"VELMORA_FIXED_STEP_MS", "16"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(testsupport::read_file(game / "done.txt"), "loaded once") << r.output;
  for (const char* line :
       {"sound load error", "  no sound ", "bgm load error", "load error : ", "voice file read"}) {
    EXPECT_EQ(r.output.find(line), std::string::npos) << line << "\n" << r.output;
  }
}

}  // namespace
