// Recorded image operations: the 80-byte record against bytes laid out by hand, what the
// recording commands write and carry out, and the replay of a loaded layer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "graphics/layers/graph_child.h"
#include "graphics/layers/layer_slots.h"
#include "program/graphics/layers/fake_layer_ops.h"
#include "program/graphics/layers/layers_fixture.h"

namespace layerstest {
namespace {

using layers::GraphChild;

// Adds the layer-op fakes to the shared fixture, so sprite work shows up as text in fake().calls,
// and gives helpers that hand a layer a picture and read its recorded operation slots back.
class ImageOpsTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    // The base SetUp runs first; the fakes installed here produce the fake().calls that these
    // tests check.
    install_layer_op_fakes();
  }
  // Puts a new layer-base image record in slot n with a fake w x h sprite whose pixels start at
  // zero, w times h of them counted in size_t (eight for the default 4 x 2); whatever image the
  // slot held is replaced.
  layers::ImageRecord& picture(uint32_t n, int32_t w = 4, int32_t h = 2) {
    engine::LayerSlot& slot = vm().layers[n];
    slot.lpImage = layers::image_alloc(vm(), layers::kBaseLayer, n);
    slot.lpImage->hSprite = fake().add("l" + std::to_string(n), w, h);
    fake().sprites[slot.lpImage->hSprite].pixels.assign(size_t(w) * size_t(h), 0);
    return *slot.lpImage;
  }
  // Sprite handles appear in decimal inside the fake's call strings, so expected calls build their
  // text from this.
  std::string sprite(uint32_t n) { return std::to_string(image(n)->hSprite); }
  GraphChild record(uint32_t layer, uint32_t k) {
    // Decodes operation slot k from the layer's stored bytes into a GraphChild copy; changing the
    // copy does not touch the slot.
    return layers::graph_child_get(vm().layers[layer], k);
  }
  // The calls but the transform pushes (a listed layer's transform reaches its sprite first).
  std::vector<std::string> work() {
    std::vector<std::string> out;
    for (const std::string& c : fake().calls) {
      // rfind from position 0 can only match at the start, so exactly the calls that begin with
      // "rotate" are dropped.
      if (c.rfind("rotate", 0) != 0) out.push_back(c);
    }
    return out;
  }
  // The interpreter's line for a command that reported failure.
  bool failed(uint32_t id) {
    char text[32];
    // An id of 0x030037 becomes "code = [0x00030037]", eight hex digits, which is then looked for
    // among the key-0 log lines.
    std::snprintf(text, sizeof text, "code = [0x%08X]", id);
    return logged(0, text);
  }
};

TEST_F(ImageOpsTest, RecordReadsTheStoredBytes) {
  // Slot 5 of a layer as save data stores it, laid out by hand.
  const uint8_t bytes[80] = {
      0x02, 0x00, 0x00, 0x10,  // dwMode: a child link and mode 2
      0x05, 0x00, 0x00, 0x00,  // dwSource 5
      0xFF, 0xFF, 0xFF, 0xFF,  // lX -1
      0x10, 0x00, 0x00, 0x00,  // lY 16
      0x20, 0x00, 0x00, 0x00,  // lSrcX 32
      0x30, 0x01, 0x00, 0x00,  // lSrcY 304
      0x40, 0x00, 0x00, 0x00,  // lWidth 64
      0x00, 0x00, 0x01, 0x00,  // lHeight 65536
      0x03, 0x00, 0x00, 0x00,  // dwDstChannel 3
      0x01, 0x00, 0x00, 0x00,  // dwSrcChannel 1
      'B',  'G',  '0',  '1',  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // szSourceName
      0x07, 0x00, 0x00, 0x00,                                      // dwExMode 7
      0x00, 0x00, 0x00, 0x00,                                      // reserved
  };
  engine::LayerSlot& slot = vm().layers[0];
  // The bytes are copied into slot 5 directly instead of through graph_child_put, so the read is
  // checked against the raw layout alone.
  std::memcpy(slot.graphChild[5], bytes, sizeof bytes);
  const GraphChild r = layers::graph_child_get(slot, 5);
  // Fields are little-endian: 02 00 00 10 reads as 0x10000002, FF FF FF FF as -1 and 00 00 01 00
  // as 65536.
  EXPECT_EQ(r.dwMode, 0x10000002u);
  EXPECT_EQ(r.dwSource, 5u);
  EXPECT_EQ(r.lX, -1);
  EXPECT_EQ(r.lY, 16);
  EXPECT_EQ(r.lSrcX, 32);
  EXPECT_EQ(r.lSrcY, 304);
  EXPECT_EQ(r.lWidth, 64);
  EXPECT_EQ(r.lHeight, 65536);
  EXPECT_EQ(r.dwDstChannel, 3u);
  EXPECT_EQ(r.dwSrcChannel, 1u);
  EXPECT_STREQ(r.szSourceName, "BG01");
  EXPECT_EQ(r.dwExMode, 7u);
  // Putting the decoded record into another slot and comparing all 80 bytes shows the write is the
  // exact inverse of the read, zero name padding and reserved word included.
  layers::graph_child_put(slot, 2, r);
  EXPECT_EQ(std::memcmp(slot.graphChild[2], bytes, sizeof bytes), 0);
}

// A second operation on a slot replaces the first (a box blur over a copy stays a box blur);
// a child link in the slot stays. stretch_image (always slot 0) and the render-list commands
// replace it the same way: a stretch over a copy is no blur (2 | 8), a list add over a copy and
// a draw over a file mix no box fill (2 | 17, 1 | 18).
TEST_F(ImageOpsTest, RecordingReplacesTheModeKeepsTheLinkAndWritesTheFieldsThenRuns) {
  picture(1);
  picture(2);
  picture(3);
  // One record is reused for every put with only its mode changed, so the width 99 sits in each
  // seeded slot and the lWidth checks show that a replacing operation clears the old fields.
  GraphChild held{};
  held.dwMode = layers::GRAPH_CHILD_MODE_MIX_FILE;
  held.lWidth = 99;
  layers::graph_child_put(vm().layers[1], 0, held);
  held.dwMode = layers::GRAPH_CHILD_MODE_BITBLT | layers::kChildLink;
  layers::graph_child_put(vm().layers[1], 1, held);
  layers::graph_child_put(vm().layers[3], 0, held);
  held.dwMode = layers::GRAPH_CHILD_MODE_BITBLT;
  layers::graph_child_put(vm().layers[3], 1, held);
  held.dwMode = layers::GRAPH_CHILD_MODE_MIX_FILE | layers::kChildLink;
  layers::graph_child_put(vm().layers[3], 2, held);
  // Box blur and gaussian take the slot as their last argument; stretch_image writes slot 0, and
  // the list add and draw land in slots 1 and 2 of layer 3.
  load(
      "  call sp_boxblur(1, 2, 3, 4, 5, 0)\n"
      "  call sp_boxblur(1, 2, 3, 4, 5, 1)\n"
      "  call sp_gaussianblur(1, 2, 6, 2)\n"
      "  call stretch_image(3, 2, 1)\n"
      "  call sp_render_list_add(3, 2, 1)\n"
      "  call sp_render_list_draw(3, 2)\n");
  run();
  const struct {
    uint32_t k, mode;
  } replaced[] = {{0, layers::kChildLink | layers::GRAPH_CHILD_MODE_STRETCH},
                  {1, layers::GRAPH_CHILD_MODE_RENDER_LIST_ADD},
                  {2, layers::kChildLink | layers::GRAPH_CHILD_MODE_RENDER_LIST_RUN}};
  // Only the link bit of the seeded mode survives: slot 1 held a copy without the link and so ends
  // as a bare list add.
  for (const auto& row : replaced) EXPECT_EQ(record(3, row.k).dwMode, row.mode) << row.k;
  EXPECT_EQ(record(3, 0).lWidth, 0) << "cleared";
  EXPECT_TRUE(fake().called("stretch " + sprite(3) + ", " + sprite(2) + ", 1"));
  // The gaussian blur was recorded and run on layer 1 only; layer 3 sees no gaussian call.
  EXPECT_FALSE(fake().called("gaussian " + sprite(3) + ", " + sprite(2) + ", 1"));
  const GraphChild a = record(1, 0), b = record(1, 1), c = record(1, 2);
  EXPECT_EQ(a.dwMode, 5u) << "the box blur replaces the file mix";
  EXPECT_EQ(b.dwMode, layers::kChildLink | 5u) << "the box blur replaces the copy, the link stays";
  // The box blur's arguments land in order: 1 in lX, 2 in dwSource, then 3, 4 and 5 in lY, lSrcX
  // and lSrcY.
  EXPECT_EQ(a.lX, 1);
  EXPECT_EQ(a.dwSource, 2u);
  EXPECT_EQ(a.lY, 3);
  EXPECT_EQ(a.lSrcX, 4);
  EXPECT_EQ(a.lSrcY, 5);
  EXPECT_EQ(a.lWidth, 0) << "cleared";
  EXPECT_EQ(c.dwMode, 10u);
  EXPECT_EQ(c.lY, 6);
  // Recording sets the layer's children flag, which the replay checks before it carries out any
  // slot.
  EXPECT_TRUE(vm().layers[1].dwFlags & layers::kLayerChildren);
  EXPECT_TRUE(fake().called("box blur " + sprite(1) + ", " + sprite(2) + ", 3, 4, 5"));
  EXPECT_TRUE(fake().called("gaussian " + sprite(1) + ", " + sprite(2) + ", 6"));
  EXPECT_TRUE(logged(10, "sp_boxblur 1, 2, 3, 4, 5, 0"));
}

TEST_F(ImageOpsTest, SlotMinusOneRunsOnceAndRecordsNothing) {
  picture(1);
  picture(2);
  load(
      "  call sp_bitblt(1, 0, 1, 2, 2, 2, 1, 0, -1)\n  call sp_boxfill(1, 0, 0, 2, 1, 0xFF00FF, "
      "-1)\n");
  run();
  EXPECT_TRUE(fake().called("copy rgb " + sprite(1) + ", 0, 1, " + sprite(2) + ", 1, 0, 2, 2"));
  // The fake prints the colour in decimal (0xFF00FF is 16711935), while the command's log line
  // prints it as eight hex digits.
  EXPECT_TRUE(fake().called("box fill " + sprite(1) + ", 0, 0, 2, 1, 16711935"));
  EXPECT_TRUE(logged(10, "sp_boxfill 1, 0, 0, 2, 1, 0x00FF00FF, -1"));
  // With slot -1 the operations ran, but none of the eight slots was written and the layer's flags
  // stay zero.
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(record(1, k).dwMode, 0u);
  EXPECT_EQ(vm().layers[1].dwFlags, 0u);
}

TEST_F(ImageOpsTest, RangeErrorsFailAndMissingPreconditionsSucceedSilently) {
  picture(1);
  load(
      "  call sp_set_mask(1, 0, 0, 1, 1, 0x0FFFFFFF, 0, 0, 8)\n"
      "  call sp_set_mask(128, 0, 0, 1, 1, 0x0FFFFFFF, 0, 0, 0)\n"
      "  call sp_set_mask(1, 0, 0, 1, 1, 0x0FFFFFFF, 0, 0, 0) -> r1\n"
      "  call sp_bitblt(1, 0, 0, 1, 1, 9, 0, 0, 0)\n"
      "  call sp_cleaning_alpha_rgb(1, 0, 0)\n"
      "  call sp_cleaning_alpha_rgb(3, 10, 0)\n");
  run();
  // Slot 8 and layer 128 are each one past their range, and each refusal is a key-0 line naming
  // the number.
  EXPECT_TRUE(logged(0, "no = 8"));
  EXPECT_TRUE(logged(0, "no = 128"));
  EXPECT_TRUE(failed(0x030037));
  EXPECT_FALSE(failed(0x030026)) << "a source layer without a picture: success, nothing done";
  EXPECT_TRUE(logged(0, "*** ERROR sp_cleaning_alpha_rgb NOT layer 3"));
  EXPECT_TRUE(failed(0x03007D));
  // Whether refused or done without effect, no call in this script leaves a record in layer 1.
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(record(1, k).dwMode, 0u) << k;
}

TEST_F(ImageOpsTest, CleaningAlphaClearsOnlyTheAlphaOfFaintPixels) {
  picture(1, 3, 2);
  std::vector<uint32_t>& px = fake().sprites[image(1)->hSprite].pixels;
  // With a threshold of 0x40 an alpha of 0x40 or less becomes zero and 0x41 stays, so 0x40123456
  // turns into 0x00123456 and 0x3F010203 into 0x00010203; the colour bytes never change and an
  // alpha already zero stays zero.
  px = {0x40123456, 0x41123456, 0x00ABCDEF, 0xFF000000, 0x3F010203, 0x40FFFFFF};
  load("  call sp_cleaning_alpha_rgb(1, 0x40, 4)\n");
  run();
  EXPECT_EQ(px, (std::vector<uint32_t>{0x00123456, 0x41123456, 0x00ABCDEF, 0xFF000000, 0x00010203,
                                       0x00FFFFFF}));
  // The cleaning is recorded as mode 23 in slot 4, with the layer itself as source and the
  // threshold in lX.
  EXPECT_EQ(record(1, 4).dwMode, 23u);
  EXPECT_EQ(record(1, 4).dwSource, 1u);
  EXPECT_EQ(record(1, 4).lX, 0x40);
}

TEST_F(ImageOpsTest, MotionBlurAngleWrapsAFullTurnOf4096) {
  // The angle is taken modulo 4096, so -1 and 4095 give the same radians and 4103 gives those of
  // 7.
  EXPECT_EQ(layers::motion_blur_radians(-1), layers::motion_blur_radians(4095));
  EXPECT_EQ(layers::motion_blur_radians(4096 + 7), layers::motion_blur_radians(7));
  // 1024 is a quarter of 4096, so the result is half the constant written, pi at float precision.
  EXPECT_DOUBLE_EQ(layers::motion_blur_radians(1024), 3.1415927410125732 / 2);
}

TEST_F(ImageOpsTest, StretchWhileSkippingRecordsWithoutStretching) {
  picture(1);
  picture(2);
  vm().run.bHistorySkip = 1;
  load("  call stretch_image(1, 2, 1)\n");
  run();
  const GraphChild r = record(1, 0);
  // While history is skipped the stretch is still written to slot 0 as mode 8 with source 2, lX
  // and lY both reading 1.
  EXPECT_EQ(r.dwMode, 8u);
  EXPECT_EQ(r.dwSource, 2u);
  EXPECT_EQ(r.lX, 1);
  EXPECT_EQ(r.lY, 1);
  EXPECT_FALSE(fake().called("stretch " + sprite(1) + ", " + sprite(2) + ", 1"));
  vm().run.bHistorySkip = 0;
  // The recording set the layer's children flag, so with skipping off the replay finds slot 0 and
  // now carries out the stretch.
  layers::graph_child_replay(vm(), 1);
  EXPECT_TRUE(fake().called("stretch " + sprite(1) + ", " + sprite(2) + ", 1"));
}

TEST_F(ImageOpsTest, RenderListCommandsRecordAndDraw) {
  picture(1);
  picture(2);
  picture(3);
  load(
      "  call sp_render_list_clear(1)\n"
      "  call sp_render_list_add(1, 2, 0) -> r1\n"
      "  call sp_render_list_add(1, 3, 1)\n"
      "  call sp_render_list_add(1, 9, 2)\n"
      "  call sp_render_list_draw(1, 3)\n"
      "  call sp_render_list_add(5, 2, 0)\n");
  run();
  EXPECT_EQ(record(1, 0).dwMode, 17u);
  EXPECT_EQ(record(1, 2).dwMode, 17u) << "recorded though layer 9 has no picture";
  EXPECT_EQ(record(1, 3).dwMode, 18u);
  EXPECT_EQ(record(1, 3).dwSource, 1u);
  // The add of layer 9 was recorded in slot 2 but makes no call here, and the draw ends with a
  // render copy onto layer 1's own sprite.
  EXPECT_EQ(work(), (std::vector<std::string>{"list clear", "list add " + sprite(2),
                                              "list add " + sprite(3), "list draw",
                                              "render copy " + sprite(1)}));
  EXPECT_TRUE(failed(0x030053)) << "layer 9 and layer 5 add nothing";
  EXPECT_EQ(record(5, 0).dwMode, 0u);
  // While skipping the draw is recorded only.
  fake().calls.clear();
  vm().run.bSceneSkip = 1;
  load("  call sp_render_list_draw(2, 0)\n");
  run();
  EXPECT_EQ(record(2, 0).dwMode, 18u);
  EXPECT_TRUE(fake().calls.empty());
}

// The replay carries out the slots in order; a bare child link and a source that is not
// loaded do nothing, and only a list add in slot 0 empties the list.
TEST_F(ImageOpsTest, ReplayRunsTheSlotsInOrder) {
  picture(1);
  picture(3);
  picture(4);
  engine::LayerSlot& slot = vm().layers[1];
  auto put = [&](uint32_t k, uint32_t mode, uint32_t source) {
    GraphChild r{};
    r.dwMode = mode;
    r.dwSource = source;
    // A 1 x 1 size makes the copy in slot 2 show up as "0, 0, 1, 1" in the expected calls.
    r.lWidth = r.lHeight = 1;
    layers::graph_child_put(slot, k, r);
  };
  put(0, 17, 3);
  put(1, layers::kChildLink, 4);
  put(2, layers::kChildLink | 2, 4);
  put(3, 17, 4);
  put(4, 2, 70);
  put(5, 18, 1);
  put(6, 24, 1);
  layers::graph_child_replay(vm(), 1);
  EXPECT_TRUE(fake().calls.empty()) << "without the flag nothing is replayed";
  slot.dwFlags |= layers::kLayerChildren;
  layers::graph_child_replay(vm(), 1);
  // Slot 0's add clears the list before adding layer 3, slot 3's add appends layer 4 without
  // clearing, slot 4's copy from layer 70 and the mode 24 in slot 6 add no call, and the draw in
  // slot 5 ends in a render copy onto layer 1.
  EXPECT_EQ(work(), (std::vector<std::string>{
                        "list clear", "list add " + sprite(3),
                        "copy rgb " + sprite(1) + ", 0, 0, " + sprite(4) + ", 0, 0, 1, 1",
                        "list add " + sprite(4), "list draw", "render copy " + sprite(1)}));
}

TEST_F(ImageOpsTest, CreateExOnAQueuedTransitionKeepsTheChildLinksOnly) {
  fake().files = {{"CH01.png", {10, 10}}};
  picture(1);
  engine::LayerSlot& slot = vm().layers[1];
  slot.dwFlags |= layers::kLayerChildren;
  slot.bTransQueued = 1;
  GraphChild link{};
  link.dwMode = layers::kChildLink;
  link.dwSource = 6;
  layers::graph_child_put(slot, 3, link);
  GraphChild blur{};
  blur.dwMode = 5;
  layers::graph_child_put(slot, 1, blur);
  load("  call sp_create_ex(1, file\"CH01\", 5, 6, 10, 10) -> r1\n");
  run();
  EXPECT_EQ(record(1, 3).dwMode, layers::kChildLink);
  EXPECT_EQ(record(1, 3).dwSource, 6u);
  // With a transition queued, sp_create_ex keeps slot 3's link, source included, and zeroes the
  // blur in slot 1.
  EXPECT_EQ(record(1, 1).dwMode, 0u);
  ASSERT_NE(image(1), nullptr);
  // The new picture takes the x argument 5 as its base position.
  EXPECT_EQ(image(1)->base.pos.x, 5);
  EXPECT_TRUE(logged(10, "sp_create_ex 1, CH01, 5, 6, 10, 10"));
}

}  // namespace
}  // namespace layerstest
