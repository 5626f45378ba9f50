// The text settings commands: stored values and their limits, read marks, backlog lines written
// by the script, page mode, the current line into string slots, and the sample text of the
// time check run on a recording task tree.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_state.h"
#include "program/text/window/text_window_fixture.h"
#include "shared/byte_codec.h"
#include "text/history/history_write.h"

namespace textwindowtest {
namespace {

constexpr uint32_t kInit = 0x020000, kHide = 0x020003, kShow = 0x020004, kSetBtn = 0x020005,
                   kSetTime = 0x020009, kGetTime = 0x02000A, kSetHistory = 0x020014,
                   kSetColor = 0x02001C, kRedraw = 0x02001D, kSetTextMode = 0x02001E,
                   kEnableHistory = 0x020022, kGetCurrent = 0x020023, kSetPaintColor = 0x020031,
                   kSetLineInterval = 0x020032, kSetHistoryEx = 0x020034, kIsRead = 0x020035,
                   kSetRead = 0x020036, kSetExternal = 0x020037, kSetPitch = 0x02003C,
                   kInitEx = 0x020043;
constexpr uint32_t kTimeCheckCreate = 0x020019, kTimeCheckRelease = 0x02001A,
                   kTimeCheckClear = 0x02001B;
constexpr uint32_t kSlot = 0x10000000;
constexpr uint32_t kNone = 0x0FFFFFFF;

class SettingsTest : public TextWindowTest {
 protected:
  uint32_t result(uint32_t id, std::vector<uint32_t> args, uint32_t* verdict = nullptr) {
    vm().dwResultReg = 0;
    vm().reg[0] = 0xDEAD;
    const uint32_t v = call(id, std::move(args));
    if (verdict) *verdict = v;
    return vm().reg[0];
  }
  void init() { ASSERT_EQ(call(kInit, {24, 10, 500, 304, 100, 5, 460, 0}), 1u); }
  uint32_t slot(uint32_t n, const char* text) {
    std::strcpy(vm().strings.slots[n], text);
    return kSlot | n;
  }
};

TEST_F(SettingsTest, MessageSpeedIsHeldTo100AndReadMarksAnswerWithTheirBit) {
  const struct {
    uint32_t given, kept;
  } speeds[] = {{40, 40}, {100, 100}, {250, 100}, {0xFFFFFFFFu, 100}};
  for (const auto& s : speeds) {
    call(kSetTime, {s.given});
    EXPECT_EQ(result(kGetTime, {}), s.kept) << s.given;
  }

  // Text.dat laid out by hand: the header, then an entry whose read id is 10.
  auto* text = static_cast<uint8_t*>(orv.OrvMemoryAlloc(32, 1));
  codec::store_u32(text + 16, 10);
  std::memcpy(text + 20, "abc", 4);
  vm().files.pTextDat = text;
  vm().files.dwTextDatSize = 32;
  vm().seen.lpTextRead = static_cast<uint8_t*>(orv.OrvMemoryAlloc(8, 1));
  vm().seen.dwTextReadBytes = 8;
  EXPECT_EQ(result(kIsRead, {16}), 0u);
  call(kSetRead, {16});
  EXPECT_EQ(result(kIsRead, {16}), 4u);  // bit 10 is bit 2 of its byte
  EXPECT_EQ(vm().seen.lpTextRead[1], 4u);
}

TEST_F(SettingsTest, InitExRoundsTheWidthAndSwappedSettingsAnswerWithTheOldValue) {
  init();
  call(kInitEx, {20, 301, 80, 6});
  EXPECT_EQ(tw().nWidth, 304);
  EXPECT_EQ(tw().nCharSize, 20);
  EXPECT_EQ(input.size, 20);
  call(kInitEx, {20, 300, 80, 6});
  EXPECT_EQ(tw().nWidth, 300);
  EXPECT_EQ(call(kInitEx, {20, u(-4), 80, 6}), 0u);
  EXPECT_EQ(tw().nWidth, 300);

  EXPECT_EQ(result(kSetPaintColor, {0x80FF0000}), 0u);
  EXPECT_EQ(result(kSetPaintColor, {0}), 0x80FF0000u);
  EXPECT_EQ(result(kSetPitch, {3}), 0u);
  EXPECT_EQ(result(kSetPitch, {0}), 3u);
  EXPECT_EQ(result(kSetExternal, {1}), 0u);
  EXPECT_EQ(tw().bExternal, 1u);
  // The line interval answers with the old interval and moves the window's line pitch:
  // char size 20 + interval 4 + ruby band 6 + 1.
  EXPECT_EQ(result(kSetLineInterval, {4, 2, 1}), 0u);
  EXPECT_EQ(tw().reveal.nBaseLinePitch, 31);
  EXPECT_EQ(result(kSetLineInterval, {0, 0, 0}), 4u);
}

TEST_F(SettingsTest, SetHistoryWritesALineThatRedrawLeavesRecording) {
  init();
  vm().dwCurrentPc = 0x300;
  vm().save.dwResumePc = 0x2F4;
  vm().history.bSnapshotsOn = 1;
  vm().sysMem[509] = 4;
  call(kSetHistory, {slot(0, "VO02_010"), slot(1, "\x88\xa2"), slot(2, "said<br>so")});
  const engine::HistoryEntry& e = vm().history.entries[0];
  EXPECT_EQ(vm().history.nEntryCount, 1u);
  EXPECT_STREQ(e.name, "\x88\xa2");
  EXPECT_STREQ(e.text, "said<br>so");
  EXPECT_STREQ(e.voice, "VO02_010");
  EXPECT_EQ(e.scriptPoint, 0x300u);
  EXPECT_EQ(e.historyNo, 4);
  EXPECT_STREQ(tw().szVoice, "VO02_010");
  EXPECT_STREQ(vm().save.szSaveText, "said<br>so");

  // set_history_ex closes the line at the snapshot's resume point, with the history file's
  // number even while history snapshots are off; set_history then gives -1.
  vm().history.bSnapshotsOn = 0;
  call(kSetHistoryEx, {kNone, kNone, slot(2, "aside")});
  EXPECT_EQ(vm().history.entries[0].scriptPoint, 0x2F4u);
  EXPECT_EQ(vm().history.entries[0].historyNo, 4);
  EXPECT_EQ(vm().history.entries[0].name[1], static_cast<char>(0x81));  // no speaker
  EXPECT_EQ(vm().history.nEntryCount, 2u);
  call(kSetHistory, {kNone, kNone, slot(2, "unnumbered")});
  EXPECT_EQ(vm().history.entries[0].historyNo, -1);
  EXPECT_EQ(vm().history.nEntryCount, 3u);

  // enable_history(0) stops the lines; a redraw leaves recording on again.
  call(kEnableHistory, {0});
  call(kSetHistory, {kNone, kNone, slot(2, "lost")});
  EXPECT_EQ(vm().history.nEntryCount, 3u);
  call(kRedraw, {});
  EXPECT_EQ(vm().history.bDisabled, 0u);
}

TEST_F(SettingsTest, NameColoursPageModeAndTheCurrentLine) {
  uint32_t verdict = 1;
  result(kSetColor, {16, slot(0, "a"), 1, 2}, &verdict);
  EXPECT_EQ(verdict, 0u);
  EXPECT_TRUE(logged(0, "over : text_set_color 16"));
  call(kSetColor, {3, slot(0, "\x88\xa2"), 0xFF0000, 0x00FF00});
  const engine::NameColor& c = gs().settings.nameColors[3];
  EXPECT_EQ(c.bUsed, 1u);
  EXPECT_EQ(c.dwNameLength, 2u);
  EXPECT_STREQ(c.szName, "\x88\xa2");
  // A name longer than the field keeps its whole length, so it never matches a shorter one.
  call(kSetColor, {4, slot(0, std::string(40, 'n').c_str()), 1, 2});
  EXPECT_EQ(gs().settings.nameColors[4].dwNameLength, 40u);
  EXPECT_EQ(std::strlen(gs().settings.nameColors[4].szName), 31u);

  // Before init: hide does nothing and succeeds, show refuses.
  EXPECT_EQ(call(kHide, {0}), 1u);
  EXPECT_EQ(call(kShow, {0}), 0u);
  init();
  EXPECT_EQ(call(kSetBtn, {16}), 0u);
  EXPECT_EQ(call(kSetBtn, {3}), 1u);
  EXPECT_EQ(tw().dwButtonGroup, 3u);
  EXPECT_EQ(call(kSetBtn, {0xFFFFFFFFu}), 1u);
  EXPECT_EQ(tw().dwButtonGroup, 0xFFFFu);

  // Page mode makes a screen-sized page sprite; normal mode releases it.
  call(kSetTextMode, {1});
  ASSERT_NE(tw().lpPage, nullptr);
  EXPECT_EQ(sprite(tw().lpPage)->w, 1280);
  EXPECT_EQ(sprite(tw().lpPage)->h, 720);
  call(kSetTextMode, {0});
  EXPECT_EQ(tw().lpPage, nullptr);

  std::strcpy(tw().szName, "who");
  std::strcpy(tw().szVoice, "VO1");
  std::strcpy(tw().szMessage, "what");
  EXPECT_EQ(result(kGetCurrent, {kSlot | 0, kSlot | 1, kSlot | 2}), 1u);
  EXPECT_STREQ(vm().strings.slots[0], "who");
  EXPECT_STREQ(vm().strings.slots[1], "VO1");
  EXPECT_STREQ(vm().strings.slots[2], "what");
  EXPECT_EQ(result(kGetCurrent, {kSlot | 0, 7, kSlot | 2}, &verdict), 0u);
  EXPECT_EQ(verdict, 0u);
}

// The settings belong to the game, not to the window: a new game's record holds the start
// values, and neither the window's release (the script reset's) nor a new text_init gives them
// back; text_settings_reset does.
TEST_F(SettingsTest, SettingsStartAtTheirValuesAndOutliveTheWindow) {
  const auto fresh = std::make_unique<engine::GameState>();
  const engine::TextSettings& start = engine::text_settings(fresh->vm);
  EXPECT_EQ(start.nPriority, 4867);
  EXPECT_EQ(start.bReadColor, 0u);
  EXPECT_EQ(start.dwReadColor, 0x00A8A8A8u);
  EXPECT_EQ(start.dwReadShadowColor, 0u);
  EXPECT_EQ(start.render.bFade, 1u);
  EXPECT_EQ(start.render.bRubyOffsetOn, 1u);
  EXPECT_EQ(start.render.nPitch, 0);

  init();
  engine::TextSettings& ts = engine::text_settings(vm());
  ts.nPriority = 4000;
  ts.bReadColor = 1;
  ts.render.nPitch = 3;
  ts.render.bFade = 0;
  textwindow::text_window_free(vm());
  EXPECT_EQ(tw().bInit, 0u);
  init();
  EXPECT_EQ(ts.nPriority, 4000);
  EXPECT_EQ(ts.bReadColor, 1u);
  EXPECT_EQ(ts.render.nPitch, 3);
  EXPECT_EQ(ts.render.bFade, 0u);

  engine::text_settings_reset(vm());
  EXPECT_EQ(ts.nPriority, 4867);
  EXPECT_EQ(ts.render.nPitch, 0);
  EXPECT_EQ(ts.render.bFade, 1u);
}

// The window's plain settings and queries: each command with distinct operands changes its own
// fields (a swapped operand or a wrong field shows as a wrong value) and answers as it should.
TEST_F(SettingsTest, EachSettingCommandChangesItsOwnFields) {
  init();
  struct Case {
    const char* what;
    uint32_t id;
    std::vector<uint32_t> args;
    std::function<std::vector<uint32_t>()> fields;  // read after the call
    std::vector<uint32_t> want;
    uint32_t result = 0xDEAD;  // the result register (0xDEAD: left alone)
  };
  engine::TextSettings& ts = engine::text_settings(vm());
  textrender::TextRenderSettings& rs = ts.render;
  const auto page = [&] { return std::string(tw().szPage); };
  const Case cases[] = {
      {"text_advance",
       0x02000D,
       {},
       [&] { return std::vector<uint32_t>{tw().bAdvanceRequest}; },
       {1}},
      {"enable_voice_cut",
       0x020017,
       {1},
       [&] { return std::vector<uint32_t>{vm().sound.bVoiceCut}; },
       {1}},
      {"is_voice_cut", 0x020018, {}, [&] { return std::vector<uint32_t>{}; }, {}, 1},
      {"text_init_visualnovelmode",
       0x02001F,
       {10, 20, 300, 400},
       [&] {
         return std::vector<uint32_t>{u(tw().nPageX), u(tw().nPageY), u(tw().nPageWidth),
                                      u(tw().nPageHeight), uint32_t(page().size())};
       },
       {10, 20, 300, 400, 0}},
      {"text_vn_br",
       0x020021,
       {},
       [&] { return std::vector<uint32_t>{page() == "<br>" ? 1u : 0u}; },
       {1}},
      {"text_set_icon_mode",
       0x020020,
       {1},
       [&] { return std::vector<uint32_t>{tw().dwIconMode}; },
       {1}},
      {"text_animation_set_mode",
       0x02002F,
       {2, 0, 1},
       [&] {
         return std::vector<uint32_t>{rs.dwRevealType, rs.bFade, rs.bSpaceSkip};
       },
       {2, 0, 1}},
      {"text_set_read_state",
       0x020038,
       {1},
       [&] { return std::vector<uint32_t>{tw().bRead}; },
       {1},
       0},
      {"text_set_read_state back",
       0x020038,
       {0},
       [&] { return std::vector<uint32_t>{tw().bRead}; },
       {0},
       1},
      {"enable_text_click_advance",
       0x02003A,
       {5},
       [&] { return std::vector<uint32_t>{tw().bClickAdvance}; },
       {1}},
      {"is_text_click_advance", 0x02003B, {}, [&] { return std::vector<uint32_t>{}; }, {}, 1},
      {"text_set_wrap_flag",
       0x02003D,
       {1},
       [&] { return std::vector<uint32_t>{rs.bWrap}; },
       {1},
       0},
      {"text_set_wrap_flag back",
       0x02003D,
       {0},
       [&] { return std::vector<uint32_t>{rs.bWrap}; },
       {0},
       1},
      {"text_set_read_color",
       0x020042,
       {1, 0x112233, 0x445566},
       [&] {
         return std::vector<uint32_t>{ts.bReadColor, ts.dwReadColor, ts.dwReadShadowColor};
       },
       {1, 0x112233, 0x445566}},
  };
  for (const Case& c : cases) {
    uint32_t verdict = 0;
    EXPECT_EQ(result(c.id, c.args, &verdict), c.result) << c.what;
    EXPECT_EQ(verdict, 1u) << c.what;
    EXPECT_EQ(c.fields(), c.want) << c.what;
  }

  // The line's state: the mode word answered, the wait ended (the click icon hidden, the skip
  // icon left), the message and the save text emptied.
  tw().dwMode = 0x20002;
  EXPECT_EQ(result(0x020040, {}), 0x20002u);
  tw().dwMode = 0;
  EXPECT_EQ(result(0x020040, {}), 0u);
  fake().files = {{"ICON0.png", {32, 32}}};
  std::strcpy(vm().strings.slots[0], "ICON0");
  for (const uint32_t icon : {engine::kIconClick, engine::kIconSkip}) {
    ASSERT_EQ(call(0x020001, {icon, kSlot, 0, 0}), 1u);
    tw().dwIcon = icon;
    textwindow::text_icon_view(tw(), icon, true);
    tw().dwMode = 0x10002;
    call(0x020041, {});
    EXPECT_EQ(tw().dwMode, 0u) << icon;
    EXPECT_EQ(sprite(tw().icons[icon].lpImage)->visible, icon == engine::kIconSkip ? 1 : 0) << icon;
  }
  std::strcpy(tw().szMessage, "message");
  std::strcpy(vm().save.szSaveText, "saved");
  std::strcpy(tw().szName, "who");
  call(0x020039, {});
  EXPECT_STREQ(tw().szMessage, "");
  EXPECT_STREQ(vm().save.szSaveText, "");
  EXPECT_STREQ(tw().szName, "who");
}

// text_clear empties the current line and paints its sprites (the page too in page mode), but
// paints nothing during a scene skip; is_text_visible answers the visible flag and refuses before
// text_init.
TEST_F(SettingsTest, TextClearEmptiesTheLineAndVisibleAnswersTheWindow) {
  constexpr uint32_t kClear = 0x020008, kIsVisible = 0x020015;
  uint32_t verdict = 1;
  EXPECT_EQ(result(kIsVisible, {}, &verdict), 0u);
  EXPECT_EQ(verdict, 0u);
  EXPECT_TRUE(logged(0, "text initialize error : is_text_visible"));
  EXPECT_EQ(call(kClear, {}), 0u);
  init();
  tw().bVisible = 1;
  EXPECT_EQ(result(kIsVisible, {}), 1u);
  call(kSetTextMode, {1});
  call(kSetPaintColor, {0x40000000});
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    vm().run.bSceneSkip = skip;
    std::strcpy(tw().szName, "who");
    std::strcpy(tw().szMessage, "what");
    std::strcpy(tw().szVoice, "VO1");
    std::strcpy(tw().szPage, "page");
    tw().dwNameId = 5;
    tw().dwTextId = 6;
    tw().nRenderedLength = 120;
    tw().dwLineFlags = 3;
    tw().dwMode = 0x10002;
    fake().calls.clear();
    EXPECT_EQ(call(kClear, {}), 1u);
    for (const char* field : {tw().szName, tw().szMessage, tw().szVoice, tw().szPage}) {
      EXPECT_STREQ(field, "");
    }
    EXPECT_EQ(tw().dwNameId, 0u);
    EXPECT_EQ(tw().dwTextId, 0u);
    EXPECT_EQ(tw().nRenderedLength, 0);
    EXPECT_EQ(tw().dwLineFlags, 0u);
    EXPECT_EQ(tw().dwMode, 0u);
    const std::string painted = " whole " + std::to_string(0x40000000u);
    for (const layers::ImageRecord* image : {tw().lpMessage, tw().lpName, tw().lpPage}) {
      EXPECT_EQ(fake().called("paint " + std::to_string(image->hSprite) + painted), !skip);
    }
  }
  vm().run.bSceneSkip = 0;
}

// text_window_set_alpha sets the alpha byte of the base image's colour and clears its alpha and
// red offsets; keep also stores the alpha with the player's settings. Without a base image it
// only says so.
TEST_F(SettingsTest, WindowAlphaGoesToTheBaseImageAndIsKeptOnRequest) {
  constexpr uint32_t kSetAlpha = 0x02000B;
  init();
  gs().settings.nTextAlpha = 255;
  EXPECT_EQ(call(kSetAlpha, {0x40, 1}), 1u);
  EXPECT_TRUE(logged(0, "text_window_set_alpha 64, 1"));
  EXPECT_EQ(gs().settings.nTextAlpha, 0x40);
  fake().files = {{"BASE.png", {1280, 220}}};
  std::strcpy(vm().strings.slots[0], "BASE");
  ASSERT_EQ(call(0x020016, {kSlot, 0, 500, 0}), 1u);
  layers::ImageRecord* base = tw().lpBase;
  ASSERT_NE(base, nullptr);
  base->base.dwColor = 0xFF123456;
  base->base.colorOfs.a = 9;
  base->base.colorOfs.r = 8;
  base->base.colorOfs.g = 7;
  EXPECT_EQ(call(kSetAlpha, {0x80, 0}), 1u);
  EXPECT_EQ(base->base.dwColor, 0x80123456u);
  EXPECT_EQ(base->base.colorOfs.a, 0);
  EXPECT_EQ(base->base.colorOfs.r, 0);
  EXPECT_EQ(base->base.colorOfs.g, 7);
  EXPECT_EQ(gs().settings.nTextAlpha, 0x40);  // not kept
}

// text_voice_play plays the current line's voice again on slot 0, looping on request, after
// ending the voices that play.
TEST_F(SettingsTest, VoicePlayReplaysTheLinesVoice) {
  static std::vector<std::string>* played;
  std::vector<std::string> calls;
  played = &calls;
  orv.OrvSoundLoad = [](const char* name, int32_t type, const BgmLoopPoints*) -> uint32_t {
    played->push_back(std::string("load ") + name + " " + std::to_string(type));
    return std::string(name) == "VO01_001.ogg" ? 0x10000001u : 0u;
  };
  orv.OrvFileGetFullPath = [](char* out, uint32_t, const char* name) -> OrvBool {
    if (std::string(name) != "VO01_001.ogg") return 0;
    std::strcpy(out, "\\g\\VO01_001.ogg");
    return 1;
  };
  orv.OrvSoundPlay = [](uint32_t h, int32_t loop) -> OrvBool {
    played->push_back("play " + std::to_string(h & 0xFF) + " " + std::to_string(loop));
    return 1;
  };
  orv.OrvSoundPlayIs = [](uint32_t) -> OrvBool { return 0; };
  orv.OrvSoundRelease = [](uint32_t h) -> OrvBool {
    played->push_back("release " + std::to_string(h & 0xFF));
    return 1;
  };
  orv.OrvSoundSetVolumeChannel = [](uint32_t, int32_t) -> OrvBool { return 1; };
  std::strcpy(tw().szVoice, "VO01_001");
  for (const uint32_t loop : {0u, 7u}) {
    calls.clear();
    EXPECT_EQ(call(0x02000C, {loop}), 1u);
    EXPECT_EQ(vm().sound.voice[0].sound, 0x10000001u);
    EXPECT_EQ(calls.back(), "play 1 " + std::to_string(loop ? 1 : 0));
    EXPECT_TRUE(logged(10, "text_voice_play " + std::to_string(loop) + " : VO01_001"));
  }
  EXPECT_EQ(calls.front(), "release 1");  // the voice before goes first
  played = nullptr;
}

// ---- the time check on a recording task tree ----

// The last task made is the one stepped; every task freed and run again ends at once.
struct FakeTasks {
  OrvTaskProc step = nullptr, end = nullptr;
  void* data = nullptr;
  OrvHandle handle = 76;
  std::map<OrvHandle, std::pair<OrvTaskProc, void*>> live;  // handle -> end function, data
  std::vector<OrvHandle> freed;
  uint32_t now = 5000;
};
FakeTasks* g_tasks = nullptr;

class TimeCheckTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    g_tasks = &tasks;
    orv.OrvTaskCreate = [](OrvTaskProc step, OrvTaskProc end, uint32_t size, void** data, uint32_t,
                           OrvHandle, const char*) -> OrvHandle {
      g_tasks->step = step;
      g_tasks->end = end;
      g_tasks->data = std::calloc(1, size);
      *data = g_tasks->data;
      g_tasks->live[++g_tasks->handle] = {end, g_tasks->data};
      return g_tasks->handle;
    };
    orv.OrvTaskGetTaskData = [](OrvHandle h) {
      auto it = g_tasks->live.find(h);
      return it == g_tasks->live.end() ? nullptr : it->second.second;
    };
    orv.OrvTaskChangeNext = [](OrvTaskProc p) {
      g_tasks->step = p;
      return p;
    };
    orv.OrvTaskChangeNextImm = [](OrvTaskProc p) { g_tasks->step = p; };
    orv.OrvTaskFree = [](OrvHandle h) -> OrvBool {
      g_tasks->freed.push_back(h);
      return 1;
    };
    orv.OrvTaskReProcess = [](OrvHandle h) {
      auto it = g_tasks->live.find(h);
      if (it == g_tasks->live.end() || g_tasks->freed.empty() || g_tasks->freed.back() != h) return;
      it->second.first(it->second.second);
      std::free(it->second.second);
      if (g_tasks->data == it->second.second) g_tasks->data = nullptr;
      g_tasks->live.erase(it);
    };
    orv.OrvtimeGetTime = [] { return g_tasks->now; };
  }
  void TearDown() override {
    call(kTimeCheckRelease, {});
    for (auto& [h, task] : tasks.live) std::free(task.second);
    SettingsTest::TearDown();
  }
  void frame(uint32_t ms) {
    tasks.now += ms;
    tasks.step(tasks.data);
  }
  // The sample sprite: the only sprite the time check made.
  layerstest::FakeSprite* sample() {
    for (auto& [id, s] : fake().sprites) {
      if (s.name == "created" && !s.released) return &s;
    }
    return nullptr;
  }
  int samples() {
    int n = 0;
    for (auto& [id, s] : fake().sprites) n += s.name == "created" && !s.released;
    return n;
  }
  int alpha_pixels() {
    int n = 0;
    for (uint32_t p : sample()->pixels) n += (p >> 24) != 0;
    return n;
  }
  FakeTasks tasks;
};

TEST_F(TimeCheckTest, TheSampleRevealsAtTheMessageSpeedThenPausesForTheAutoDelay) {
  gs().settings.dwMessageSpeed = 50;
  gs().settings.dwAutoSpeed = 50;
  call(kTimeCheckCreate, {slot(0, "abcdefghij"), 100, 200, 300, 48});
  EXPECT_EQ(tw().hTimeCheckTask, 77u);
  ASSERT_NE(sample(), nullptr);
  EXPECT_EQ(sample()->x, 100);
  EXPECT_EQ(sample()->visible, 1);
  const int drawn = alpha_pixels();
  ASSERT_GT(drawn, 0);

  frame(0);  // first step
  frame(0);  // pause of 0: the sample is captured (hidden) and the reveal begins
  frame(0);
  EXPECT_EQ(alpha_pixels(), 0);
  // Ten 12-pixel glyphs: (rendered length / 24) x 50 ms; later frames show more of it.
  frame(100);
  const int early = alpha_pixels();
  frame(100);
  EXPECT_GT(alpha_pixels(), early);
  frame(2000);
  EXPECT_EQ(alpha_pixels(), drawn);
  // Now the pause: clear does nothing, and the sample stays whole until the pause ends.
  call(kTimeCheckClear, {});
  EXPECT_EQ(alpha_pixels(), drawn);
  frame(100);
  EXPECT_EQ(alpha_pixels(), drawn);

  // Release ends the task in the same call: its sprite is released.
  call(kTimeCheckRelease, {});
  EXPECT_EQ(tw().hTimeCheckTask, 0u);
  EXPECT_EQ(sample(), nullptr);
}

TEST_F(TimeCheckTest, SpeedZeroShowsTheWholeSampleAndStays) {
  gs().settings.dwMessageSpeed = 0;
  call(kTimeCheckCreate, {slot(0, "abcdef"), 0, 0, 300, 48});
  const int drawn = alpha_pixels();
  frame(0);
  frame(0);
  frame(0);
  EXPECT_EQ(alpha_pixels(), drawn);
  const OrvTaskProc reveal = tasks.step;
  frame(5000);
  EXPECT_EQ(tasks.step, reveal);
}

// A clear while the sample reveals takes its alpha away and gives back at once what the reveal
// had shown, at any distance (the whole sample at message speed 0).
TEST_F(TimeCheckTest, ClearDuringTheRevealGivesBackWhatWasShown) {
  for (const uint32_t speed : {50u, 0u}) {
    SCOPED_TRACE(speed);
    gs().settings.dwMessageSpeed = speed;
    call(kTimeCheckCreate, {slot(0, "abcdefghij"), 0, 0, 300, 48});
    const int drawn = alpha_pixels();
    frame(0);
    frame(0);
    frame(100);
    frame(100);
    const int shown = alpha_pixels();
    ASSERT_GT(shown, 0);
    if (speed == 0) {
      EXPECT_EQ(shown, drawn);
    }
    call(kTimeCheckClear, {});
    EXPECT_EQ(alpha_pixels(), shown);
    call(kTimeCheckRelease, {});
  }
}

// A second create ends the first sample (its sprite goes at once, even before its first step)
// and keeps the new one.
TEST_F(TimeCheckTest, ASecondCreateReleasesTheFirstSample) {
  call(kTimeCheckCreate, {slot(0, "first"), 0, 0, 300, 48});
  const OrvHandle first = tw().hTimeCheckTask;
  call(kTimeCheckCreate, {slot(0, "second"), 0, 100, 300, 48});
  EXPECT_EQ(tasks.freed, std::vector<OrvHandle>{first});
  EXPECT_NE(tw().hTimeCheckTask, first);
  EXPECT_EQ(samples(), 1);
  EXPECT_EQ(sample()->y, 100);
  call(kTimeCheckRelease, {});
  EXPECT_EQ(samples(), 0);
}

}  // namespace
}  // namespace textwindowtest
