// Lines of dialogue on the text window: the eight commands as one table, the backlog bytes a
// line writes, read marks, the voice, text_a, text_h -2, text_cat and the scene skip's stop at
// unread text.
#include <cstring>
#include <memory>
#include <string>

#include "engine/neighbours.h"
#include "program/text/sound/fake_sound.h"
#include "program/text/window/text_window_fixture.h"
#include "text/lines/text_line.h"
#include "text/window/text_wait.h"

namespace textwindowtest {
namespace {

// Passed where a line has no voice or no speaker; speaker_name_resolve turns it into an empty
// name.
constexpr uint32_t kNone = 0x0FFFFFFF;
// OR-ed with a slot index to name a string variable; slot() returns kSlot | n after filling slot
// n.
constexpr uint32_t kSlot = 0x10000000;

// Counters bumped by the fake snapshot make and reload hooks below; SetUp zeroes them so each test
// counts only its own calls.
inline int g_snapshots = 0;
inline int g_reloads = 0;

class LineTest : public TextWindowTest {
 protected:
  void SetUp() override {
    TextWindowTest::SetUp();
    // The neighbour hooks are copied here and restored in TearDown, so the counting fakes do not
    // reach other tests.
    saved_ = engine::neighbours;
    g_snapshots = 0;
    g_reloads = 0;
    engine::neighbours.interaction.save_snapshot_make = [](engine::VmContext&) { ++g_snapshots; };
    engine::neighbours.interaction.save_snapshot_reload = [](engine::VmContext&) {
      ++g_reloads;
      return true;
    };
    sound_ = std::make_unique<soundtest::FakeSoundScope>(&sound);
    // Text init with char size 24 in a 480 x 100 area; without it every line command refuses.
    ASSERT_EQ(call(0x020000, {24, 0, 0, 480, 100, 0, 0, 0}), 1u);
    // Two different values tell which one a line records: the resume point and the backlog's
    // scriptPoint both come out as 188, so both are taken from dwCurrentPc, not dwPc.
    vm().runner.dwPc = 200;
    vm().dwCurrentPc = 188;
  }
  void TearDown() override {
    sound_.reset();
    engine::neighbours = saved_;
    TextWindowTest::TearDown();
  }
  uint32_t slot(uint32_t n, const std::string& text) {
    std::snprintf(vm().strings.slots[n], engine::kVarStringBytes, "%s", text.c_str());
    return kSlot | n;
  }
  // The Text.dat offset of an entry the script source added with ".text".
  uint32_t text_offset(const std::string& text) {
    const size_t at = files_.text.find(text);
    EXPECT_NE(at, std::string::npos);
    // The text operand is the offset four bytes before the string's first byte; text_id_of reads
    // the entry's id from there (3 for "seen").
    return static_cast<uint32_t>(at - 4);
  }
  const engine::HistoryEntry& entry(int i) { return vm().history.entries[i]; }

  soundtest::FakeSound sound;

 private:
  engine::Neighbours saved_;
  std::unique_ptr<soundtest::FakeSoundScope> sound_;
};

TEST_F(LineTest, TheEightCommandsAsOneTable) {
  struct Case {
    uint32_t id;
    const char* log;
    uint32_t mode;
    bool timed;
    bool snapshot;
    bool backlog;
    bool save_text;
    bool parks;
    uint32_t latch;
  } cases[] = {
      {0x020002, "text  A", 0x10001, true, true, true, true, true, 0},
      {0x02000F, "text_w  A", 0x20001, true, true, true, true, false, 1},
      {0x020010, "text_a  A", 0x40001, false, true, true, true, true, 0},
      {0x020011, "text_wa  A", 0x60001, false, true, true, true, false, 1},
      {0x020012, "text_n  A", 0x80001, true, true, false, false, true, 1},
      {0x02003E, "text_h  A", 0x10001, true, true, false, false, true, 0},
      {0x02003F, "text_wh  A", 0x20001, true, true, false, false, false, 1},
      {0x020013, "text_cat  ", 0x10001, true, false, false, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    std::memset(vm().save.szSaveText, 0, sizeof vm().save.szSaveText);
    // 7 is neither 0 nor 1, so the latch check after the call proves every command writes the
    // latch itself.
    engine::advance_latch(vm()).bEnabled = 7;
    const int snapshots = g_snapshots;
    const uint32_t count = vm().history.nEntryCount;
    const uint32_t points = vm().runner.dwPointCount;
    std::vector<uint32_t> args = {kNone, kNone, slot(0, "A")};
    // Timed commands take a fourth operand; text_a and text_wa take only three, and nArgCount 0
    // afterwards shows each command popped exactly what it was given.
    if (c.timed) args.push_back(100);
    vm().runner.bYield = 0;
    ASSERT_EQ(call(c.id, args), 1u);
    EXPECT_EQ(vm().nArgCount, 0);
    // Only the upper half of the mode is compared, the kind of wait the command set.
    EXPECT_EQ(tw().dwMode & 0xFFFF0000u, c.mode & 0xFFFF0000u);
    EXPECT_EQ(g_snapshots - snapshots, c.snapshot ? 1 : 0);
    EXPECT_EQ(vm().history.nEntryCount - count, c.backlog ? 1u : 0u);
    EXPECT_EQ(vm().history.bDisabled, 0u);
    EXPECT_EQ(std::string(vm().save.szSaveText), c.save_text ? "A" : "");
    EXPECT_EQ(vm().runner.dwPointCount - points, c.parks ? 1u : 0u);
    EXPECT_EQ(engine::advance_latch(vm()).bEnabled, c.latch);
    // Every one of the eight commands yields to the frame, whether or not it parks the script.
    EXPECT_EQ(vm().runner.bYield, 1u);
    EXPECT_TRUE(logged(10, c.log));
    if (c.snapshot) {
      EXPECT_EQ(vm().save.dwResumePc, 188u);
    }
  }
  // Before text_init every line command refuses.
  textwindow::text_window_free(vm());
  EXPECT_EQ(call(0x020002, {kNone, kNone, slot(0, "A"), 0}), 0u);
  EXPECT_TRUE(logged(0, "text initialize error : text"));
}

TEST_F(LineTest, PageModeAppendsTheLinesThatBelongOnThePage) {
  tw().dwTextMode = 1;
  // A page this tall never fills, so whether "paged" is appended depends only on the command.
  tw().nPageHeight = 10000;
  const struct {
    uint32_t id;
    int32_t time;
    bool appended;
  } cases[] = {{0x020002, 0, true}, {0x02000F, 0, true},   {0x020012, 0, false},
               {0x02003E, 0, true}, {0x02003E, -2, false}, {0x02003F, 0, true},
               {0x020013, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Cleared per row so the search below sees only this call's text.
    std::memset(tw().szPage, 0, sizeof tw().szPage);
    // The time goes in as an unsigned operand: -2 arrives as 0xFFFFFFFE, which text_h treats apart
    // from ordinary times.
    call(c.id, {kNone, kNone, slot(0, "paged"), static_cast<uint32_t>(c.time)});
    EXPECT_EQ(std::string(tw().szPage).find("paged") != std::string::npos, c.appended);
  }
}

TEST_F(LineTest, BacklogBytesOfALine) {
  // No speaker: 0x00 0x81 and no name flag.
  call(0x020002, {kNone, kNone, slot(0, "plain"), 0});
  EXPECT_EQ(entry(0).name[0], 0);
  EXPECT_EQ(static_cast<uint8_t>(entry(0).name[1]), 0x81);
  EXPECT_EQ(tw().dwLineFlags & engine::kLineHasName, 0u);
  EXPECT_EQ(entry(0).scriptPoint, 188u);
  EXPECT_EQ(entry(0).historyNo, -1);
  // A speaker and a message of 400 bytes: the backlog keeps 383.
  call(0x020002, {kNone, slot(1, "\x88\xa2"), slot(0, std::string(400, 'x')), 0});
  EXPECT_STREQ(entry(0).name, "\x88\xa2");
  EXPECT_EQ(std::strlen(entry(0).text), 383u);
  EXPECT_EQ(std::strlen(tw().szMessage), 400u);
  EXPECT_NE(tw().dwLineFlags & engine::kLineHasName, 0u);
  EXPECT_EQ(vm().history.nEntryCount, 2u);
}

TEST_F(LineTest, SpeakerNamesColoursAndThePlayerName) {
  engine::NameColor& c = gs().settings.nameColors[3];
  c = {1, 0x112233, 0x445566, 2, "/n"};
  engine::NameColor& long_entry = gs().settings.nameColors[1];
  long_entry = {1, 0x778899, 0, 40, "/n"};  // a stored length beyond the name never matches
  std::snprintf(vm().playerName.szName, sizeof vm().playerName.szName, "Rin");
  // Entry 1 comes before entry 3 but its stored length of 40 fails the match, so "/n" matches
  // entry 3: the player name replaces it and entry 3's first colour becomes the window colour.
  const std::string name = textlines::speaker_name_resolve(vm(), tw(), slot(1, "/n"));
  EXPECT_EQ(name, "Rin");
  EXPECT_EQ(tw().dwColor, 0x112233u);
  // An empty slot and kNone both resolve to an empty name.
  EXPECT_EQ(textlines::speaker_name_resolve(vm(), tw(), slot(1, "")), "");
  EXPECT_EQ(textlines::speaker_name_resolve(vm(), tw(), kNone), "");
}

TEST_F(LineTest, TheReadFlagOnASecondShowing) {
  load(".text 3 \"seen\"\n  mov r1, 1\n");
  const uint32_t text = text_offset("seen");
  EXPECT_EQ(textlines::text_id_of(vm(), text), 3u);
  // The first showing is unread but marks id 3 read, so the second showing finds bRead set.
  call(0x020002, {kNone, kNone, text, 0});
  EXPECT_EQ(tw().bRead, 0u);
  EXPECT_TRUE(engine::text_read_get(vm(), 3));
  call(0x020002, {kNone, kNone, text, 0});
  EXPECT_EQ(tw().bRead, 1u);
  // An id beyond the read bits counts as unread and is never written.
  textlines::text_mark_read(vm(), tw(), 1u << 30);
  EXPECT_EQ(tw().bRead, 0u);
  EXPECT_FALSE(engine::text_read_get(vm(), 1u << 30));
}

TEST_F(LineTest, AVoicedLineNamesItsVoiceInWindowAndBacklog) {
  sound.files = {"VO01_001.ogg"};
  // A default voice record is set before the line so its voice is loaded and started by the
  // command.
  vm().sound.defaultVoiceInfo = {1, 1, 100, ""};
  // The voice name is given in lower case and stored upper case in window and backlog.
  call(0x020002, {slot(2, "vo01_001"), kNone, slot(0, "spoken"), 0});
  EXPECT_STREQ(tw().szVoice, "VO01_001");
  EXPECT_STREQ(entry(0).voice, "VO01_001");
  EXPECT_NE(tw().dwLineFlags & engine::kLineHasVoice, 0u);
  EXPECT_NE(vm().sound.voice[0].sound, 0u);
  EXPECT_TRUE(logged(10, "text : voice VO01_001"));
  // A line without voice, voice cut on: the voice before stops.
  vm().sound.bVoiceCut = 1;
  call(0x020002, {kNone, kNone, slot(0, "quiet"), 0});
  EXPECT_EQ(vm().sound.voice[0].sound, 0u);
  EXPECT_EQ(tw().szVoice[0], 0);
  EXPECT_EQ(entry(0).voice[0], 0);
}

TEST_F(LineTest, AVoiceCallRunsInsideTheLineThatStartsItsVoice) {
  sound.files = {"VO01_001.ogg"};
  vm().sound.defaultVoiceInfo = {1, 1, 100, ""};
  // voice_call arms slot 2 for voices starting "vo01" with on_begin as the start label; the text
  // command's voice triggers it.
  load(
      "  call voice_call(2, file\"vo01\", @on_begin, 0)\n"
      "  call text(file\"vo01_001\", 0x0FFFFFFF, text\"spoken\", 0)\n"
      "  mov r1, 1\n"
      "on_begin:\n"
      "  add r2, 1\n"
      "  ret\n");
  run();
  EXPECT_EQ(vm().reg[2], 1u);  // the start label ran within the text command
  EXPECT_EQ(vm().reg[1], 0u);  // and the line holds the script
  EXPECT_EQ(vm().sound.voiceCalls[2].armed, 1u);
  EXPECT_STREQ(tw().szVoice, "VO01_001");
}

TEST_F(LineTest, TextAKeepsTheTimeAndTextHMinusTwoEndsWithoutAClick) {
  call(0x020002, {kNone, kNone, slot(0, "first"), 5000});
  // text_a takes no time operand, so the 5000 from the previous text stays.
  call(0x020010, {kNone, kNone, slot(0, "second")});
  EXPECT_EQ(tw().nTime, 5000);
  EXPECT_EQ(tw().dwMode, 0x40001u);
  call(0x02003E, {kNone, kNone, slot(0, "whole"), static_cast<uint32_t>(-2)});
  EXPECT_EQ(tw().dwMode, 0x40009u);
  EXPECT_EQ(tw().nTime, -1);
  EXPECT_EQ(tw().nTotalTime, -1);
  // The next update shows it whole and lets the script go on.
  const uint32_t points = vm().runner.dwPointCount;
  // The update finds the whole line shown and ends the wait, releasing the line's parked point.
  textwindow::text_update(vm());
  EXPECT_EQ(tw().dwMode, 0u);
  EXPECT_EQ(vm().runner.dwPointCount + 1, points);
}

TEST_F(LineTest, TextNAfterHistoryOffIsNotRecordedAndTurnsHistoryOn) {
  vm().history.bDisabled = 1;
  call(0x020012, {kNone, kNone, slot(0, "aside"), 0});
  EXPECT_EQ(vm().history.nEntryCount, 0u);
  EXPECT_EQ(vm().history.bDisabled, 0u);
}

TEST_F(LineTest, TextCatContinuesTheLine) {
  call(0x020002, {kNone, kNone, slot(0, "ab"), 0});
  // The first part's rendered length, glyph rects and end x, to check text_cat extends rather than
  // replaces them.
  const int32_t first = tw().nRenderedLength;
  const uint32_t glyphs = tw().reveal.lineRects.nCount;
  ASSERT_GT(glyphs, 0u);
  const int32_t end_x = tw().nEndX;
  call(0x020013, {kNone, kNone, slot(0, "cd"), 0});
  EXPECT_STREQ(tw().szMessage, "abcd");
  EXPECT_EQ(tw().reveal.keptRects.nCount, glyphs);  // the first part stays revealed
  EXPECT_GT(tw().nRenderedLength, first);
  EXPECT_GT(tw().nEndX, end_x);
  EXPECT_EQ(tw().dwRevealOffset, 0u);  // time 0: no resumed offset
  // With a time the line wipe resumes where the old text ended.
  const int32_t before = tw().nRenderedLength;
  call(0x020013, {kNone, kNone, slot(0, "ef"), 1000});
  // The offset is the old share of the new length times the time: if "abcd" was 40 of 60 rendered
  // pixels, 1000 gives 666.
  EXPECT_EQ(tw().dwRevealOffset,
            static_cast<uint32_t>(static_cast<float>(before) /
                                  static_cast<float>(tw().nRenderedLength) * 1000.0f));
  // The message field stops at 4,095 bytes, on a character.
  std::memset(tw().szMessage, 'm', 4094);
  tw().szMessage[4094] = 0;
  // 4094 bytes plus a two-byte character would pass 4095, so the character is dropped and nothing
  // after it is added either.
  call(0x020013, {kNone, kNone, slot(0, "\x88\xa2z"), 0});
  EXPECT_EQ(std::strlen(tw().szMessage), 4094u);
  // "z" fits as byte 4095; the character after it does not.
  call(0x020013, {kNone, kNone, slot(0, "z\x88\xa2"), 0});
  EXPECT_EQ(std::strlen(tw().szMessage), 4095u);
}

TEST_F(LineTest, SceneSkipStopsAtUnreadTextAndPutsTheOperandsBack) {
  load(".text 4 \"new\"\n.text 5 \"old\"\n  mov r1, 1\n");
  // Id 5 is marked read beforehand and id 4 left unread.
  engine::text_read_set(vm(), 5);
  vm().run.bSceneSkip = 1;
  vm().run.dwSceneSkipArg = 0;
  // Read text: the skip goes on.
  call(0x020002, {kNone, kNone, text_offset("old"), 300});
  EXPECT_EQ(vm().run.bSceneSkip, 1u);
  EXPECT_EQ(g_reloads, 0);
  const int snapshots = g_snapshots;
  const uint32_t text = text_offset("new");
  // Unread id 4 ends the skip and reloads the snapshot once; 7 in the voice operand checks that
  // the operands come back in the order they were given.
  ASSERT_EQ(call(0x020002, {7, kNone, text, 300}), 1u);
  EXPECT_EQ(vm().run.bSceneSkip, 0u);
  EXPECT_EQ(g_reloads, 1);
  EXPECT_EQ(g_snapshots - snapshots, 2);  // the line's own and the one the reload reads
  EXPECT_TRUE(logged(10, "cancel scene skip text"));
  // The operands are back, in the order the command pops them.
  ASSERT_EQ(vm().nArgCount, 4);
  EXPECT_EQ(engine::vm_pop(vm()), 7u);
  EXPECT_EQ(engine::vm_pop(vm()), kNone);
  EXPECT_EQ(engine::vm_pop(vm()), text);
  EXPECT_EQ(engine::vm_pop(vm()), 300u);
  EXPECT_FALSE(engine::text_read_get(vm(), 4));  // not drawn, not marked
}

}  // namespace
}  // namespace textwindowtest
