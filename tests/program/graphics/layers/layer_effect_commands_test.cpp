// The sprite effects, drawing options and questions on layers that record nothing: one table of
// their argument order (what reaches the platform, in which order) and of their range checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/vm_services.h"
#include "program/graphics/layers/fake_layer_ops.h"
#include "program/graphics/layers/layers_fixture.h"

namespace layerstest {
namespace {

// Converts a float to thousandths, rounded half away from zero, so fake call texts compare
// exactly. For example, 1.5 becomes 1500 and -45.0 becomes -45000.
int32_t milli(float v) {
  return static_cast<int32_t>(v * 1000.0f + (v < 0 ? -0.5f : 0.5f));
}

// Layers 1, 2 and 3 each get a 64 x 32 picture, and every platform call below is recorded as one
// text line with its arguments in order.
class LayerEffectCommandsTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    // Installs the shared layer-op fakes first; the assignments below then add these effect calls.
    install_layer_op_fakes();
    // The recorded text lists the destination's rectangle first, then the source sprite and its
    // rectangle, in the order the platform receives them.
    orv.OrvSpriteStretchBlt = [](OrvHandle d, int32_t x, int32_t y, int32_t w, int32_t h,
                                 OrvHandle s, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
      record("stretch", d, x, y, w, h, s, sx, sy, sw, sh);
    };
    orv.OrvSpriteApplyAlphaMask = [](OrvHandle d, int32_t x, int32_t y, int32_t w, int32_t h,
                                     OrvHandle m, int32_t mx, int32_t my, int32_t dx, int32_t dy) {
      record("alpha mask", d, x, y, w, h, m, mx, my, dx, dy);
    };
    orv.OrvSpriteDisplacementMap = [](OrvHandle d, int32_t x, int32_t y, int32_t w, int32_t h,
                                      OrvHandle m, int32_t mx, int32_t my, int32_t mdx, int32_t mdy,
                                      OrvHandle s, int32_t sx, int32_t sy, int32_t ax, int32_t ay) {
      record("displacement", d, x, y, w, h, m, mx, my, mdx, mdy, s, sx, sy, ax, ay);
    };
    orv.OrvSpriteSwirlBlur = [](OrvHandle d, OrvHandle s, const OrvRect* r, float angle,
                                float strength) {
      // The rectangle is recorded as left, top, right, bottom. A command's x, y, w, h of 10, 20,
      // 30, 40 arrives as 10, 20, 40, 60.
      record("swirl", d, s, r->left, r->top, r->right, r->bottom, milli(angle), milli(strength));
    };
    orv.OrvSpriteWallSpringEffect = [](OrvHandle d, OrvHandle s, int32_t cx, int32_t cy,
                                       float power, float fourth) -> OrvBool {
      record("wall", d, s, cx, cy, milli(power), milli(fourth));
      return 1;
    };
    orv.OrvSpriteSetRotateResolution = [](OrvHandle s, int32_t units) -> OrvBool {
      record("rotate unit", s, units);
      return 1;
    };
    orv.OrvSpriteSetInfo = [](OrvHandle s, const OrvSpriteInfo* i) -> OrvBool {
      // Records the address mode, both skews in thousandths, and the perspective flag from one
      // OrvSpriteSetInfo call.
      record("info", s, i->address_mode, milli(i->skew_x), milli(i->skew_y), i->perspective);
      return 1;
    };
    for (uint32_t n : {1u, 2u, 3u}) {
      engine::LayerSlot& slot = vm().layers[n];
      slot.lpImage = layers::image_alloc(vm(), layers::kBaseLayer, n);
      slot.lpImage->hSprite = fake().add("l" + std::to_string(n), 64, 32);
      sprite_[n] = slot.lpImage->hSprite;
    }
  }
  // The sprite id of layer n as text, used to build the expected call lines.
  std::string s(uint32_t n) { return std::to_string(sprite_[n]); }
  // Indexed by layer number; index 0 is unused.
  uint32_t sprite_[4] = {};
};

constexpr uint32_t kStretchBlt = 0x03005F, kAlphaMask = 0x030062, kDisplacement = 0x030063,
                   kSwirl = 0x03006A, kWall = 0x03006C, kAddressUv = 0x03004A, kRotate3d = 0x030055,
                   kPerspective = 0x03005A, kRotateUnit = 0x03006B, kScaleXy = 0x030057,
                   kGetShow = 0x030045, kGetRect = 0x030049, kGetChildPos = 0x030068,
                   kTextGetSize = 0x030042;

// Each command with good arguments (layers 1, 2, 3 have pictures, layer 5 has none), with one
// out of range and with an empty layer: its status, the one platform call it makes (or none)
// and its key-0 line.
TEST_F(LayerEffectCommandsTest, ArgumentOrderAndRanges) {
  // One command call: its id, its arguments in script order, its expected status, and the single
  // platform call and key-0 line it should produce.
  struct Case {
    const char* what;
    uint32_t id;
    std::vector<uint32_t> args;
    uint32_t status;
    std::string call;  // empty: no platform call
    std::string line;  // a key-0 line, or empty
  };
  // 0xFFFFFFFF as the last stretch argument is accepted, while 9 there is rejected with "no = 9".
  const uint32_t no = 0xFFFFFFFFu;
  // The swirl case passes 15000 and 5000, which reach the platform as 1.5 and 0.5 (1500 and 500 in
  // thousandths). The wall case passes 1500 and 2500, which arrive as 1.5 and 2.5.
  const std::vector<Case> cases = {
      {"stretch",
       kStretchBlt,
       {1, 2, 3, 4, 5, 2, 6, 7, 8, 9, 77, no},
       1,
       "stretch " + s(1) + ", 2, 3, 4, 5, " + s(2) + ", 6, 7, 8, 9",
       ""},
      {"stretch: slot 9", kStretchBlt, {1, 2, 3, 4, 5, 2, 6, 7, 8, 9, 77, 9}, 0, "", "no = 9"},
      {"stretch: source 128",
       kStretchBlt,
       {1, 2, 3, 4, 5, 128, 6, 7, 8, 9, 0, 0},
       0,
       "",
       "no = 128"},
      {"stretch: empty source", kStretchBlt, {1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 0, 7}, 1, "", ""},
      {"mask",
       kAlphaMask,
       {1, 2, 3, 4, 5, 2, 6, 7, 8, 9},
       1,
       "alpha mask " + s(1) + ", 2, 3, 4, 5, " + s(2) + ", 6, 7, 8, 9",
       ""},
      {"mask: layer 130", kAlphaMask, {130, 2, 3, 4, 5, 2, 6, 7, 8, 9}, 0, "", "no = 130"},
      {"displacement",
       kDisplacement,
       {1, 2, 3, 4, 5, 2, 6, 7, 8, 9, 3, 10, 11, 12, 13},
       1,
       "displacement " + s(1) + ", 2, 3, 4, 5, " + s(2) + ", 6, 7, 8, 9, " + s(3) +
           ", 10, 11, 12, 13",
       ""},
      {"displacement: source 140",
       kDisplacement,
       {1, 2, 3, 4, 5, 2, 6, 7, 8, 9, 140, 0, 0, 0, 0},
       0,
       "",
       "no = 140"},
      {"displacement: empty map",
       kDisplacement,
       {1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 3, 0, 0, 0, 0},
       1,
       "",
       ""},
      {"swirl",
       kSwirl,
       {1, 2, 10, 20, 30, 40, 15000, 5000},
       1,
       "swirl " + s(1) + ", " + s(2) + ", 10, 20, 40, 60, 1500, 500",
       ""},
      {"swirl: empty layer", kSwirl, {5, 2, 10, 20, 30, 40, 1, 1}, 1, "", ""},
      {"wall",
       kWall,
       {1, 2, 30, 40, 1500, 2500},
       1,
       "wall " + s(1) + ", " + s(2) + ", 30, 40, 1500, 2500",
       ""},
      {"wall: empty layer",
       kWall,
       {5, 2, 30, 40, 1500, 2500},
       0,
       "",
       "error: sp_wall_sprite_effect(5, 2, 30, 40, 1500)"},
      {"address", kAddressUv, {1, 1}, 1, "info " + s(1) + ", 1, 0, 0, 0", ""},
      {"tilt",
       kRotate3d,
       {1, 30, static_cast<uint32_t>(-45)},
       1,
       "info " + s(1) + ", 0, 30000, -45000, 0",
       ""},
      {"perspective", kPerspective, {1, 1}, 1, "info " + s(1) + ", 0, 0, 0, 1", ""},
      {"options: layer 128", kPerspective, {128, 1}, 0, "", "no = 128"},
      {"options: empty layer", kAddressUv, {5, 1}, 1, "", ""},
      {"rotate unit", kRotateUnit, {1, 360}, 1, "rotate unit " + s(1) + ", 360", ""},
      {"rotate unit: empty layer",
       kRotateUnit,
       {5, 360},
       0,
       "",
       "error: sp_set_rotate_resolution(5, 360)"},
      {"scale xy: layer 200", kScaleXy, {200, 150, 50}, 0, "", "no = 200"},
      {"shown: layer 128", kGetShow, {128}, 0, "", "no = 128"},
      {"rect: no room for four words", kGetRect, {1, 4093}, 0, "", ""},
      {"child offset: no room for two words", kGetChildPos, {1, 4095}, 0, "", ""},
  };
  // Each case starts with no recorded calls or logs and an empty argument count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake().calls.clear();
    logs_.clear();
    vm().nArgCount = 0;
    // Arguments are pushed from last to first, so that the command takes them in table order.
    for (auto it = c.args.rbegin(); it != c.args.rend(); ++it) engine::vm_push(vm(), *it);
    EXPECT_EQ(engine::command_lookup(c.id)(vm()), c.status);
    // Even a rejected call must consume all its arguments, or the next command would read
    // leftovers.
    EXPECT_EQ(vm().nArgCount, 0) << "every argument is taken";
    if (c.call.empty()) {
      // The message prints the first unexpected call.
      EXPECT_TRUE(fake().calls.empty()) << fake().calls.front();
    } else {
      EXPECT_EQ(fake().calls, std::vector<std::string>{c.call});
    }
    if (c.line.empty()) {
      // No key-0 line may appear. The message shows the first one if any does.
      EXPECT_EQ(log_count(0), 0u) << logs_.front().second;
    } else {
      EXPECT_TRUE(logged(0, c.line));
    }
  }
}

// sp_set_scale_xy takes percents and clears scaleOfs. sp_get_rect and sp_get_child_pos write into
// tempMem at the given word, and sp_get_show answers in reg[0].
TEST_F(LayerEffectCommandsTest, ScaleAndQuestionsReadAndWriteTheImage) {
  layers::ImageRecord& im = *vm().layers[2].lpImage;
  im.base.posOfs = {7, -8, 0};
  im.base.scaleOfs = {0.25f, 0.25f};
  // 150 and 50 percent become 1.5 and 0.5.
  EXPECT_EQ(command(kScaleXy, {2, 150, 50}), 1u);
  EXPECT_EQ(im.base.scale.x, 1.5f);
  EXPECT_EQ(im.base.scale.y, 0.5f);
  EXPECT_EQ(im.base.scaleOfs.x, 0.0f) << "the offset goes";
  EXPECT_TRUE(logged(10, "sp_set_scale_xy  2, 150"));
  // Four words from 4092 reach the last word, 4095, so this is the highest start that fits. 4093
  // was rejected in the table.
  EXPECT_EQ(command(kGetRect, {2, 4092}), 1u);
  EXPECT_EQ(vm().tempMem[4094], 64u);
  EXPECT_EQ(vm().tempMem[4095], 32u);
  EXPECT_TRUE(logged(10, "sp_get_rect  2, 4092 => 0, 0, 64, 32"));
  // Two words from 4094 fit. The offset 7, -8 is written there, with -8 stored as its 32-bit
  // pattern.
  EXPECT_EQ(command(kGetChildPos, {2, 4094}), 1u);
  EXPECT_EQ(vm().tempMem[4094], 7u);
  EXPECT_EQ(vm().tempMem[4095], static_cast<uint32_t>(-8));
  fake().at(im.hSprite)->visible = 1;
  // The fake sprite is marked visible by hand, so get_show reads 1.
  EXPECT_EQ(command(kGetShow, {2}), 1u);
  EXPECT_EQ(vm().reg[0], 1u);
  // An empty layer is answered with 0 instead of an error.
  EXPECT_EQ(command(kGetShow, {5}), 1u);
  EXPECT_EQ(vm().reg[0], 0u) << "an empty layer is not shown";
  EXPECT_TRUE(logged(10, "sp_get_show 5 => 0"));
}

// The size of a text in the current font: the height in the high half of the result, the low
// half of the width in the low one. The text comes from a string slot or from Text.dat, at most
// 259 bytes of it; what the font was asked and what it answered are logged.
std::string g_measured;
// The width and height the fake font reports, in that order.
int32_t g_font_size[2] = {};

TEST_F(LayerEffectCommandsTest, TextSizeIsTheHeightOverTheWidth) {
  // Captures the text the font was asked to measure, and reports g_font_size as its size.
  orv.OrvFontGetSize = [](const char* text, int32_t* out) -> OrvBool {
    g_measured = text;
    out[0] = g_font_size[0];
    out[1] = g_font_size[1];
    return 1;
  };
  // A 300-byte text, longer than the 259 bytes the command passes on.
  const std::string long_text(300, 'x');
  load(".text 7 \"Rin waits\"\n.text 8 \"" + long_text + "\"\n  mov r1, 1\n");
  // A Text.dat text is named by its offset in files_.text less 4.
  const auto text_dat = [&](const std::string& text) {
    const size_t at = files_.text.find(text);
    EXPECT_NE(at, std::string::npos);
    return static_cast<uint32_t>(at - 4);
  };
  // Puts "Rin" into string slot 3, which slot3 names by setting kStringHandleBit.
  std::snprintf(vm().strings.slots[3], engine::kVarStringBytes, "%s", "Rin");
  const uint32_t slot3 = engine::kStringHandleBit | 3;
  struct Case {
    const char* what;
    uint32_t text;
    int32_t width, height;
    std::string measured;
    uint32_t result;
    std::string line;
  };
  // The result is height * 65536 + (width & 0xFFFF). A width of 0x12345 with a height of 2 gives
  // 0x00022345, because the width's high bits are dropped.
  const Case cases[] = {
      {"a slot's text", slot3, 120, 24, "Rin", 24 * 65536 + 120,
       "sp_text_get_size  Rin, (w=120 [00000078], h=24 [00000018]) / ret=&H00180078"},
      {"a text of Text.dat", text_dat("Rin waits"), 200, 30, "Rin waits", 30 * 65536 + 200,
       "sp_text_get_size  Rin waits, (w=200 [000000C8], h=30 [0000001E]) / ret=&H001E00C8"},
      {"a long text, cut", text_dat(long_text), 5, 1, long_text.substr(0, 259), 65536 + 5,
       ", (w=5 [00000005], h=1 [00000001]) / ret=&H00010005"},
      {"a width past 16 bits", slot3, 0x12345, 2, "Rin", 0x00022345,
       "sp_text_get_size  Rin, (w=74565 [00012345], h=2 [00000002]) / ret=&H00022345"},
      {"no text", engine::kNoText, 0, 0, "", 0,
       "sp_text_get_size  , (w=0 [00000000], h=0 [00000000]) / ret=&H00000000"},
  };
  // Each case resets the captured text and the logs, then sets the size the font will report.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This marker remains if the font is never asked.
    g_measured = "(not asked)";
    g_font_size[0] = c.width;
    g_font_size[1] = c.height;
    logs_.clear();
    // The command returns 1 and leaves the packed size in reg[0].
    EXPECT_EQ(command(kTextGetSize, {c.text}), 1u);
    EXPECT_EQ(g_measured, c.measured);
    EXPECT_EQ(vm().reg[0], c.result);
    EXPECT_TRUE(logged(10, c.line));
  }
}

}  // namespace
}  // namespace layerstest
