// The history window: where the page's lines go (positions worked out by hand from the fake
// font's 24-pixel lines), what fits, the hover and the voice replay, the face image names,
// and the commands that read and clear the backlog.
#include <cstring>
#include <memory>
#include <string>

#include "engine/neighbours.h"
#include "engine/operand.h"
#include "program/text/sound/fake_sound.h"
#include "program/text/window/ani_on_load.h"
#include "program/text/window/text_window_fixture.h"
#include "text/history/backlog_window.h"
#include "text/history/history_write.h"
#include "ui/buttons/backlog_buttons.h"

namespace textwindowtest {
namespace {

constexpr uint32_t kInit = 0x020000;
constexpr uint32_t kHistoryInit = 0x0E0000, kBegin = 0x0E0001, kEnd = 0x0E0002, kSetPos = 0x0E0004,
                   kGetHeight = 0x0E0005, kUpdate = 0x0E0006, kGetMaxPos = 0x0E0008,
                   kGetPageCount = 0x0E0009, kSetRect = 0x0E000A, kClear = 0x0E000B,
                   kGetText = 0x0E0014, kGetHistNo = 0x0E0015;
constexpr uint32_t kSlot = 0x10000000;
constexpr uint32_t kLeftButton = 0x800000;

OrvHandle g_under = 0;

class BacklogTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    sound_ = std::make_unique<soundtest::FakeSoundScope>(&sounds);
    orv.OrvInputGetMouseX = [] { return int32_t{0}; };
    orv.OrvInputGetMouseY = [] { return int32_t{0}; };
    orv.OrvSpriteGetForeground = [](int32_t, int32_t, int32_t) { return g_under; };
    g_under = 0;
    // char size 24 in a 304 x 100 area, no ruby: a one-line text or name is 24 pixels high.
    ASSERT_EQ(call(kInit, {24, 10, 500, 304, 100, 5, 460, 0}), 1u);
    // name at (0, 0), text at (10, 30), mark at (300, 0), 8 pixels between lines.
    ASSERT_EQ(call(kHistoryInit, {0, 0, 10, 30, 300, 0, 8, 0x112233, 0x445566}), 1u);
  }
  void TearDown() override {
    backlog::history_end(vm());
    sound_.reset();
    TextWindowTest::TearDown();
  }

  engine::HistoryLog& log() { return vm().history; }
  void line(const char* name, const char* text, const char* voice) {
    engine::history_write_line(vm(), name, text, voice, false);
  }
  uint32_t result(uint32_t id, std::vector<uint32_t> args) {
    vm().dwResultReg = 0;
    vm().reg[0] = 0xDEAD;
    call(id, std::move(args));
    return vm().reg[0];
  }
  layerstest::FakeSprite* at(OrvHandle s) { return s ? fake().at(s) : nullptr; }

  soundtest::FakeSound sounds;

 private:
  std::unique_ptr<soundtest::FakeSoundScope> sound_;
};

TEST_F(BacklogTest, ThePageStacksLinesUpFromTheBottomAndEndsWhereALineNoLongerFits) {
  line("\x88\xa2", "oldest", "VO01_003");
  line("\x88\xa2", "middle", nullptr);
  line(nullptr, "newest", nullptr);  // no speaker
  call(kSetRect, {0, 0, 1280, 200});
  call(kBegin, {});
  EXPECT_EQ(log().bWindowOpen, 1u);
  EXPECT_EQ(result(kGetPageCount, {}), 3u);
  // Measured from the oldest: (24 + 24) + 8 + (24 + 24) + 8 + 24 = 136; nothing overflows.
  EXPECT_EQ(result(kGetHeight, {}), 136u);
  EXPECT_EQ(result(kGetMaxPos, {}), 0u);

  // Newest at the bottom: its text at y = 200 - 24, no name.
  layerstest::FakeSprite* t0 = at(log().hText[0]);
  ASSERT_NE(t0, nullptr);
  EXPECT_EQ(t0->x, 10);
  EXPECT_EQ(t0->y, 176);
  EXPECT_EQ(t0->visible, 1);
  EXPECT_EQ(at(log().hName[0])->visible, 0);
  // Then 8 pixels up, text and name: origin 168 - 48 = 120.
  EXPECT_EQ(at(log().hName[1])->y, 120);
  EXPECT_EQ(at(log().hName[1])->visible, 1);
  EXPECT_EQ(at(log().hText[1])->y, 150);
  EXPECT_EQ(at(log().hText[2])->y, 94);  // origin 112 - 48 = 64

  // A top at 100 leaves no room for the oldest line: it is released and the page holds two.
  const OrvHandle oldest = log().hText[2];
  call(kEnd, {});
  EXPECT_EQ(at(oldest), nullptr);
  call(kSetRect, {0, 100, 1280, 200});
  call(kBegin, {});
  EXPECT_EQ(result(kGetPageCount, {}), 2u);
  EXPECT_EQ(log().hText[2], 0u);
  EXPECT_EQ(result(kGetMaxPos, {}), 2u);  // 100 + 48 + 8 + 48 reaches 200 at entry 1
  EXPECT_EQ(result(kGetHeight, {}), 100u);

  // Scrolled to start 1, the middle line is at the bottom; past the count nothing is laid out.
  call(kSetPos, {1});
  EXPECT_EQ(log().nPos, 1);
  EXPECT_EQ(at(log().hText[0])->y, 200 - 48 + 30);
  call(kSetPos, {4});
  EXPECT_EQ(log().nPos, 1);
  EXPECT_EQ(result(kGetPageCount, {}), 0u);
  EXPECT_EQ(log().hText[0], 0u);
}

TEST_F(BacklogTest, AClickOnAVoicedLineReplaysItsVoiceAndHoverShowsTheBox) {
  sounds.files = {"VO01_003.ogg"};
  line("\x88\xa2", "voiced", "VO01_003");
  line(nullptr, "plain", nullptr);
  call(kSetRect, {0, 0, 1280, 200});
  call(kBegin, {});
  int resumed = 0;
  static int* s_resumed = nullptr;
  s_resumed = &resumed;
  engine::neighbours.text.bgv_voice_resume = [](engine::VmContext&) { ++*s_resumed; };

  // Over the plain line: normal colours, no box, no voice.
  g_under = log().hText[0];
  input.push = kLeftButton;
  call(kUpdate, {});
  EXPECT_EQ(at(log().hText[0])->color, 0xFF112233u);
  EXPECT_EQ(at(log().hHighlight)->visible, 0);
  EXPECT_TRUE(sounds.with("Load").empty());

  // Over the voiced line: hover colours on text and name, the box shown, the voice replayed.
  g_under = log().hText[1];
  call(kUpdate, {});
  EXPECT_EQ(at(log().hText[1])->color, 0xFF445566u);
  EXPECT_EQ(at(log().hName[1])->color, 0xFF445566u);
  EXPECT_EQ(at(log().hHighlight)->visible, 1);
  EXPECT_EQ(resumed, 1);
  EXPECT_FALSE(sounds.with("Load VO01_003").empty());
  engine::neighbours.text.bgv_voice_resume = nullptr;
}

TEST_F(BacklogTest, FaceImagesComeFromTheVoiceName) {
  const struct {
    const char* voice;
    const char* face;
  } cases[] = {
      {"VO12_001", "IC12"}, {"vo12_001", "IC12"}, {"VOA1_001", "IC99"}, {"XO12_001", ""}, {"", ""},
      {"VO", "IC99"}};
  for (const auto& c : cases) EXPECT_EQ(backlog::face_image_name(c.voice), c.face) << c.voice;
}

// A history button's picture runs its .ani program from the moment it is made.
TEST_F(BacklogTest, AButtonStartsItsAniProgram) {
  AniOnLoad glow(vm(), "FACE");
  fake().files = {{"FACE.png", {64, 64}}};
  orv.OrvButtonEntryEx = [](OrvHandle, OrvHandle, uint32_t) { return OrvBool{1}; };
  orv.OrvButtonDelete = [](OrvHandle, OrvHandle) { return OrvBool{1}; };
  vm().buttons.groups[3].bInit = 1;
  const layers::ImageRecord* image = backlog::history_button_create(vm(), 3, 0, "FACE", 0, 0, 0, 0);
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->dwAnimeNo, 0u);
  EXPECT_EQ(animations::AdvAnimGetStatus(vm(), image->dwAnimeNo), animations::kAnimWaiting);
  backlog::history_button_delete(vm(), 3, 0);
  layers::display_ops_commit(vm());
  vm().buttons.groups[3] = engine::ButtonGroup{};
}

TEST_F(BacklogTest, GetTextHistNoInitAndClear) {
  log().bSnapshotsOn = 1;
  vm().sysMem[509] = 7;
  vm().dwCurrentPc = 0x640;
  line("\x88\xa2", "text", "VO01");
  std::strcpy(vm().strings.slots[0], "old");
  EXPECT_EQ(result(kGetText, {0, kSlot | 0, kSlot | 1, kSlot | 2}), 0x640u);
  EXPECT_STREQ(vm().strings.slots[0], "\x88\xa2");
  EXPECT_STREQ(vm().strings.slots[1], "VO01");
  EXPECT_STREQ(vm().strings.slots[2], "text");
  EXPECT_EQ(result(kGetHistNo, {0}), 7u);
  // A variable that is no string slot refuses; an index past the table is refused too.
  EXPECT_EQ(result(kGetText, {0, 5, kSlot | 1, kSlot | 2}), 0u);
  EXPECT_EQ(result(kGetText, {128, kSlot | 0, kSlot | 1, kSlot | 2}), 0u);
  EXPECT_EQ(result(kGetHistNo, {200}), 0xFFFFFFFFu);

  // history_init blanks the entries and keeps the count; history_clear empties all.
  call(kHistoryInit, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(log().nEntryCount, 1u);
  EXPECT_STREQ(log().entries[0].text, "");
  log().bDisabled = 1;
  call(kClear, {});
  EXPECT_EQ(log().nEntryCount, 0u);
  EXPECT_EQ(log().bDisabled, 0u);
}

// A page with the face, jump, voice-mark and entry-image settings made by their commands: the
// voiced line with a face gets its face button (its click label from history_set_btn), the
// voice mark and the decoration; a line with a history number gets a jump button; the buttons
// sit at the offsets given, and closing the window deletes them.
TEST_F(BacklogTest, FaceJumpMarkAndEntryImageFollowTheirCommands) {
  fake().files = {{"MARK.png", {16, 16}},
                  {"IC12.png", {32, 32}},
                  {"JUMP.png", {20, 20}},
                  {"DECO.png", {64, 4}}};
  // The assembler numbers files in name order; DECO takes index 0, which means no sound.
  sounds.files = {"PUSH.ogg", "HOVER.ogg", "PRESS.ogg"};
  orv.OrvButtonEntryEx = [](OrvHandle, OrvHandle, uint32_t) { return OrvBool{1}; };
  orv.OrvButtonDelete = [](OrvHandle, OrvHandle) { return OrvBool{1}; };
  vm().buttons.groups[3].bInit = 1;
  vm().buttons.groups[4].bInit = 1;
  load(
      "  call history_set(file\"MARK\")\n"
      "  call history_set_face(1, 5, 6)\n"
      "  call history_set_btn(3, file\"PUSH\", @face)\n"
      "  call history_save_enable(1, 40, 2)\n"
      "  call history_set_jump_btn(4, file\"JUMP\", @jclick, @jhover, @jump)\n"
      "  call history_set_entry_image(1, file\"DECO\", 7, 3)\n"
      "  mov r1, 1\n"
      "  call wait(-1, 0)\n"
      "face:\n"
      "  ret\n"
      "jclick:\n"
      "  ret\n"
      "jhover:\n"
      "  ret\n"
      "jump:\n"
      "  ret\n");
  vm().buttons.groups[3].dwHoverSound = engine::kStringHandleBit | 10;
  vm().buttons.groups[3].dwClickSound = engine::kStringHandleBit | 11;
  std::strcpy(vm().strings.slots[10], "HOVER");
  std::strcpy(vm().strings.slots[11], "PRESS");
  run();
  ASSERT_EQ(vm().reg[1], 1u);
  engine::HistoryLog& h = log();
  EXPECT_EQ(h.bVoiceMark, 1u);
  EXPECT_STREQ(h.szVoiceMark, "MARK");
  EXPECT_EQ(h.bFaceOn, 1u);
  EXPECT_EQ(h.bFaceForNew, 1u);
  EXPECT_EQ(h.nFaceX, 5);
  EXPECT_EQ(h.nFaceY, 6);
  EXPECT_EQ(h.dwFaceGroup, 3u);
  // The group's hover and click sounds and the given one, as button sounds (kind 5).
  EXPECT_EQ(sounds.with("Load "),
            (std::vector<std::string>{"Load HOVER.ogg 5", "Load PRESS.ogg 5", "Load PUSH.ogg 5"}));
  for (const uint32_t sound : h.hButtonSounds) EXPECT_NE(sound, 0u);
  EXPECT_EQ(h.dwJumpGroup, 4u);
  EXPECT_STREQ(h.szJumpImage, "JUMP");
  EXPECT_EQ(h.nJumpX, 40);
  EXPECT_EQ(h.nJumpY, 2);
  EXPECT_EQ(h.bEntryImageOn, 1u);
  EXPECT_STREQ(h.szEntryImage, "DECO");
  EXPECT_EQ(h.nEntryImageX, 7);
  EXPECT_EQ(h.nEntryImageY, 3);
  uint32_t face_pc = 0, click_pc = 0, hover_pc = 0;
  ASSERT_TRUE(engine::label_target(vm(), h.dwFaceCallLabel, &face_pc));
  ASSERT_TRUE(engine::label_target(vm(), h.dwJumpClickLabel, &click_pc));
  ASSERT_TRUE(engine::label_target(vm(), h.dwJumpHoverLabel, &hover_pc));
  EXPECT_NE(h.dwJumpLabel, 0u);

  vm().sysMem[509] = 3;
  line("\x88\xa2", "voiced", "VO12_001");
  call(kSetRect, {0, 0, 1280, 200});
  call(kBegin, {});
  ASSERT_EQ(result(kGetPageCount, {}), 1u);
  // Text 24 high at the bottom, the name 24 above it: the line's origin is y = 152.
  EXPECT_EQ(at(h.hMark[0])->name, "MARK.png");
  EXPECT_EQ(at(h.hMark[0])->x, 300);
  EXPECT_EQ(at(h.hMark[0])->y, 152);
  ASSERT_NE(h.lpFace[0], nullptr);
  EXPECT_EQ(at(h.lpFace[0]->hSprite)->name, "IC12.png");
  EXPECT_EQ(at(h.lpFace[0]->hSprite)->x, 5);
  EXPECT_EQ(at(h.lpFace[0]->hSprite)->y, 158);
  EXPECT_EQ(vm().buttons.groups[3].entries[0].lpImage, h.lpFace[0]);
  EXPECT_EQ(vm().buttons.groups[3].entries[0].dwClickLabel, face_pc - vm().runner.dwBase);
  ASSERT_NE(h.lpJump[0], nullptr);
  EXPECT_EQ(at(h.lpJump[0]->hSprite)->x, 40);
  EXPECT_EQ(at(h.lpJump[0]->hSprite)->y, 154);
  EXPECT_EQ(vm().buttons.groups[4].entries[0].dwClickLabel, click_pc - vm().runner.dwBase);
  EXPECT_EQ(vm().buttons.groups[4].entries[0].dwHoverLabel, hover_pc - vm().runner.dwBase);
  // The decoration: 152 - (8 - 4) / 2 = 150, then its own offsets.
  EXPECT_EQ(at(h.hEntryImage[0])->x, 7);
  EXPECT_EQ(at(h.hEntryImage[0])->y, 153);
  EXPECT_EQ(at(h.hEntryImage[0])->visible, 1);
  const OrvHandle face = h.lpFace[0]->hSprite, jump = h.lpJump[0]->hSprite;
  call(kEnd, {});
  layers::display_ops_commit(vm());
  EXPECT_EQ(at(face), nullptr);
  EXPECT_EQ(at(jump), nullptr);
  EXPECT_EQ(vm().buttons.groups[3].entries[0].lpImage, nullptr);
  EXPECT_EQ(vm().buttons.groups[4].entries[0].lpImage, nullptr);

  // What switches them off: face_enable(0) keeps new lines without a face; history snapshots off
  // make lines without a number, and jump buttons are not cleared then; the voice mark off means
  // no mark and no face.
  constexpr uint32_t kFaceEnable = 0x0E000E, kClearJump = 0x0E0017, kSaveEnable = 0x0E0018;
  call(kFaceEnable, {0});
  EXPECT_EQ(h.bFaceForNew, 0u);
  line("\x88\xa2", "no face", "VO12_002");
  call(kBegin, {});
  EXPECT_NE(h.hMark[0], 0u);
  EXPECT_EQ(h.lpFace[0], nullptr);
  EXPECT_NE(h.lpFace[1], nullptr);  // the older line keeps its face flag
  call(kEnd, {});
  call(kFaceEnable, {1});
  EXPECT_EQ(h.bFaceForNew, 1u);
  call(kSaveEnable, {0, 0, 0});
  call(kClearJump, {});
  EXPECT_EQ(h.dwJumpGroup, 4u);
  line("\x88\xa2", "no number", "VO12_003");
  EXPECT_EQ(h.entries[0].historyNo, -1);
  call(kSaveEnable, {1, 40, 2});
  call(kBegin, {});
  EXPECT_EQ(h.lpJump[0], nullptr);
  EXPECT_NE(h.lpJump[1], nullptr);
  call(kEnd, {});
  call(kClearJump, {});
  EXPECT_EQ(h.dwJumpGroup, 0u);
  EXPECT_EQ(h.dwJumpClickLabel, 0u);
  EXPECT_EQ(h.dwJumpHoverLabel, 0u);
  h.bVoiceMark = 0;
  call(kBegin, {});
  for (uint32_t l = 0; l < 3; ++l) {
    EXPECT_EQ(h.hMark[l], 0u) << l;
    EXPECT_EQ(h.lpFace[l], nullptr) << l;
  }
  call(kEnd, {});
}

// The face call label and the sounds: set_face_call stores the label, set_face_sound loads a
// button sound (0 loads none) and its release stops and frees it; release_btn_sound frees the
// three button sounds only while faces are on; set_btn without faces keeps no label or sound.
TEST_F(BacklogTest, FaceSoundsAndLabelsAreKeptAndReleased) {
  constexpr uint32_t kSetFace = 0x0E000D, kSetBtn = 0x0E000F, kReleaseBtnSound = 0x0E0010,
                     kSetFaceCall = 0x0E0011, kSetFaceSound = 0x0E0012,
                     kSetFaceSoundRelease = 0x0E0013;
  sounds.files = {"FACE.ogg", "CLICK.ogg"};
  engine::HistoryLog& h = log();
  call(kSetFaceCall, {42});
  EXPECT_EQ(h.dwFaceCallLabel, 42u);
  EXPECT_TRUE(logged(10, "history_set_face_call 42"));
  std::strcpy(vm().strings.slots[0], "FACE");
  call(kSetFaceSound, {kSlot | 0});
  const uint32_t face = h.hFaceSound;
  ASSERT_NE(face, 0u);
  EXPECT_TRUE(sounds.called("Load FACE.ogg 5"));
  call(kSetFaceSoundRelease, {});
  EXPECT_EQ(h.hFaceSound, 0u);
  EXPECT_TRUE(sounds.called("Release " + soundtest::num(face & 0xFFFF)));
  call(kSetFaceSound, {0});
  EXPECT_EQ(h.hFaceSound, 0u);

  std::strcpy(vm().strings.slots[1], "CLICK");
  call(kSetBtn, {2, kSlot | 1, 9});  // faces off: the group only
  EXPECT_EQ(h.dwFaceGroup, 2u);
  EXPECT_EQ(h.dwFaceCallLabel, 0u);
  EXPECT_EQ(h.hButtonSounds[2], 0u);
  call(kSetFace, {1, 0, 0});
  call(kSetBtn, {2, kSlot | 1, 9});
  EXPECT_EQ(h.dwFaceCallLabel, 9u);
  const uint32_t click = h.hButtonSounds[2];
  ASSERT_NE(click, 0u);
  call(kSetFace, {0, 0, 0});
  call(kReleaseBtnSound, {});
  EXPECT_EQ(h.hButtonSounds[2], click);  // faces off: kept
  call(kSetFace, {1, 0, 0});
  call(kReleaseBtnSound, {});
  EXPECT_EQ(h.hButtonSounds[2], 0u);
  EXPECT_TRUE(sounds.called("Release " + soundtest::num(click & 0xFFFF)));
}

}  // namespace
}  // namespace textwindowtest
