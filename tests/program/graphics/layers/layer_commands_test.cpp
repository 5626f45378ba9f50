// The layer image commands and run, as assembled scripts on the real interpreter with the
// platform's sprite calls faked: what is visible before and after each commit, the exact log
// lines, and the asynchronous load with its worker run by hand.
#include <gtest/gtest.h>

#include "engine/formats/graphic_dat.h"
#include "engine/neighbours.h"
#include "engine/vm_log.h"
#include "graphic_dat/graphic_dat_writer.h"
#include "graphics/layers/layer_commands.h"
#include "program/graphics/layers/layers_fixture.h"
#include "save/save_blocks.h"

namespace layerstest {
namespace {

class LayerCommandsTest : public LayersTest {
 protected:
  void SetUp() override {
    LayersTest::SetUp();
    // CH01 is listed under two extensions with the same size, so the first test can check which of
    // the two files the load picks.
    fake().files = {{"BG01.png", {1280, 720}},
                    {"CH01.png", {400, 600}},
                    {"CH01.vkx", {400, 600}},
                    {"CH02B.png", {300, 500}},
                    {"FACE.png", {300, 500}}};
  }
  // Returns false for a layer with no sprite, so it can be called on empty layers without a null
  // check.
  bool visible(uint32_t layer) {
    const FakeSprite* s = sprite_of(layer);
    return s && s->visible;
  }
};

// sp_set only queues: both layers get an image and a hidden sprite in the first step, and neither
// shows until the run command commits them in the second step.
TEST_F(LayerCommandsTest, TwoLayersAppearTogetherOnlyAtRun) {
  load(
      "  call sp_set(file\"BG01\", 3, 10, 2) -> r1\n"
      "  call sp_set(file\"CH01\", 4, 10, 2) -> r2\n"
      "  call wait_frame\n"
      "  call run(0, 0, 0) -> r3\n");
  // This step stops at wait_frame, before run(0, 0, 0) is reached.
  run();
  ASSERT_TRUE(image(3) && image(4));
  // The assertion covers both layers at once, so neither may show before the commit.
  EXPECT_FALSE(visible(3) || visible(4));
  EXPECT_TRUE(fake().called("load CH01.vkx")) << "the first extension found wins";
  // Codes (10, 2) on 1280 x 720: x = 64 * 10 - 200, y = 720 - 600.
  EXPECT_EQ(sprite_of(4)->x, 440.0f);
  EXPECT_EQ(sprite_of(4)->y, 120.0f);
  // This step executes run(0, 0, 0), which makes both queued layers visible in the same commit and
  // issues one effect call with its three arguments.
  run();
  EXPECT_TRUE(visible(3) && visible(4));
  EXPECT_TRUE(fake().called("effect 0 0 0"));
  EXPECT_TRUE(logged(10, "sp_set  BG01, 3, 4996"));
  EXPECT_TRUE(logged(10, "sp_set  CH01, 4, 4995"));
  EXPECT_TRUE(logged(10, "run  0, 0"));
}

// Effect number 101 is rejected while 100 is accepted, which tests the range check at its edge.
TEST_F(LayerCommandsTest, RunChecksItsEffectNumberAndStartsNoTransitionWhileSkipping) {
  load(
      "  call run(101, 0, 0) -> r1\n"
      "  call run(100, 200, 1) -> r2\n"
      "  call run(-1, 0, 0) -> r3\n");
  // Each run command ends a step, so the three run calls take three calls to run().
  run();
  run();
  EXPECT_TRUE(logged(0, "run error : 範囲外の値を指定しています。no = 101"));
  EXPECT_TRUE(fake().called("effect 100 200 1"));
  run();

  // With bSkip set, run still commits its queue but logs "run  skip" and makes no effect call.
  vm().run.bSkip = 1;  // Ctrl held
  // Earlier calls are dropped so that the loop below sees only what the skipping script does.
  fake().calls.clear();
  load("  call sp_set(file\"BG01\", 0, 10, 0)\n  call run(12, 500, 1)\n  mov r4, 1\n");
  run();
  EXPECT_TRUE(logged(10, "run  skip"));
  EXPECT_TRUE(visible(0)) << "the queue is committed all the same";
  // An rfind at position 0 is a prefix test, so any call text beginning with "effect" fails the
  // test.
  for (const auto& c : fake().calls) EXPECT_EQ(c.rfind("effect", 0), std::string::npos) << c;
}

// Between run_stack(1) and run_stack(0), run and run_no_wait are only recorded, and each one
// replaces the last. The close then commits that one kind once, and a close with nothing recorded
// commits nothing.
TEST_F(LayerCommandsTest, RunStackCommitsTheLastRecordedKindOnce) {
  load(
      "  call sp_set(file\"BG01\", 0, 10, 0)\n"
      "  call run_stack(1)\n"
      "  call run(12, 500, 1)\n"
      "  call run_no_wait\n"
      "  call wait_frame\n"
      "  call run_stack(0)\n"
      "  call sp_set(file\"CH01\", 1, 10, 0)\n"
      "  call run_stack(1)\n"
      "  call run_stack(0)\n"
      "  call wait_frame\n"
      "  call run_stack(1)\n"
      "  call run(7, 300, 0)\n"
      "  call run_stack(0)\n");
  // The first step opens a batch, records run(12, 500, 1) and then run_no_wait, and stops at
  // wait_frame, so layer 0 stays hidden.
  run();
  EXPECT_FALSE(visible(0)) << "run and run_no_wait only record inside the batch";
  // run_stack(0) commits the recorded run_no_wait (logged as kind 2). The empty batch that follows
  // leaves CH01 on layer 1 queued.
  run();
  EXPECT_TRUE(visible(0));
  EXPECT_TRUE(logged(10, "run_stack[2]"));
  EXPECT_FALSE(visible(1)) << "a batch with nothing recorded commits nothing";
  // The last batch records run(7, 300, 0), and its close commits it with those arguments. This
  // also shows layer 1, which was still queued from the empty batch.
  run();
  EXPECT_TRUE(visible(1));
  EXPECT_TRUE(logged(10, "run_stack[1][7][300][0]"));
  // The effect of the first batch was replaced by run_no_wait, so its numbers never reach the
  // platform.
  EXPECT_FALSE(fake().called("effect 12 500 1"));
  EXPECT_TRUE(fake().called("effect 7 300 0"));
}

// The same queued transition on layer 2 is given time 0 when run commits it, and its own time of
// 800 when run_no_wait commits it.
TEST_F(LayerCommandsTest, LayerTransitionGetsNoTimeUnderRunAndItsOwnUnderRunNoWait) {
  load("  call run(0, 0, 0)\n  call run_no_wait\n");
  // Sets up a transition by hand on layer 2 and queues it as a transition op, so that the next
  // commit hands its in and out sprites, kind and time to the platform.
  auto prepare = [&] {
    engine::LayerSlot& slot = vm().layers[2];
    // Allocates the image only on the first call, so the second prepare reuses the layer's image.
    if (!slot.lpImage) slot.lpImage = layers::image_alloc(vm(), layers::kBaseLayer, 2);
    slot.dwTransState = 2;
    slot.bTransQueued = 1;
    slot.hTransIn = 41;
    slot.hTransOut = 42;
    slot.nTransKind = 3;
    slot.nTransTime = 800;
    layers::display_op_queue(vm(), layers::kOpTransition, 2);
  };
  prepare();
  // run(0, 0, 0) commits the queue, and the transition's time of 800 becomes 0.
  run();
  EXPECT_TRUE(fake().called("transition 41 42 3 0"));
  // The transition is queued again, so the second commit has one to hand over.
  prepare();
  run();
  EXPECT_TRUE(fake().called("transition 41 42 3 800"));
  EXPECT_TRUE(logged(10, "run_no_wait"));
}

// A layer transition queued but not yet run holds sprites that no commit has handed over:
// clearing the layer gives them back with its image (at the commit, or at once on a reset),
// instead of leaving them on screen.
TEST_F(LayerCommandsTest, ClearingALayerGivesBackTheSpritesOfItsQueuedTransition) {
  // Runs the same check twice: once releasing at a commit after sp_cls, and once through a full
  // reset.
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "sp_cls and run");
    load(
        "  call sp_set(file\"BG01\", 2, 10, 0)\n  call run(0, 0, 0)\n"
        "  call sp_cls(2)\n  call wait_frame\n  call run(0, 0, 0)\n");
    // This step ends at the first run(0, 0, 0), so BG01 is committed and shown on layer 2.
    run();
    engine::LayerSlot& slot = vm().layers[2];
    ASSERT_NE(slot.lpImage, nullptr);
    // The picture's sprite id is kept so that its release can be checked after the layer is gone.
    const uint32_t picture = slot.lpImage->hSprite;
    // Two fresh 8 x 8 sprites become the queued transition's in and out sprites.
    const uint32_t in = fake().add("in", 8, 8), out = fake().add("out", 8, 8);
    slot.dwTransState = 2;
    slot.bTransQueued = 1;
    slot.hTransIn = in;
    slot.hTransOut = out;
    // layers_clear_all releases everything at once, without any script step.
    if (reset) {
      layers::layers_clear_all(vm());
    } else {
      // This step runs sp_cls(2) up to wait_frame. The layer's image is cleared, but the
      // transition sprites survive until a commit.
      run();
      EXPECT_NE(fake().at(in), nullptr) << "kept until the commit";
      // The second run(0, 0, 0) commits the clear, releasing the picture and both transition
      // sprites together.
      run();
    }
    EXPECT_EQ(fake().at(in), nullptr);
    EXPECT_EQ(fake().at(out), nullptr);
    EXPECT_EQ(fake().at(picture), nullptr);
    EXPECT_EQ(image(2), nullptr);
  }
}

// get_backbuffer of an empty layer and sp_load_wait of a layer without a load end at once.
TEST_F(LayerCommandsTest, BackBufferAndLoadWaitOfAnEmptyLayerDoNothing) {
  // Neither command waits, so mov r3, 1 executes in the same step.
  load("  call get_backbuffer(9)\n  call sp_load_wait(9)\n  mov r3, 1\n");
  run();
  EXPECT_EQ(vm().reg[3], 1u) << "the script went on in the same frame";
  // No platform call may start with "backbuffer", since the layer has no sprite to read from.
  for (const std::string& c : fake().calls) EXPECT_EQ(c.rfind("backbuffer", 0), std::string::npos);
  EXPECT_TRUE(logged(10, "sp_load_wait  9 : time 0"));
}

// A layer that is set and then cleared before its commit logs an error at the run, and its sprite
// is still released.
TEST_F(LayerCommandsTest, ClearedBeforeTheCommitLogsTheGoneLayer) {
  load(
      "  call sp_set(file\"BG01\", 6, 10, 0)\n"
      "  call sp_cls(6)\n"
      "  call run(0, 0, 0)\n");
  run();
  EXPECT_TRUE(logged(0, "run error : 既に消されたレイヤーを表示しようとしています。drawlayer = 6"));
  EXPECT_TRUE(logged(10, "sp_cls  6"));
  EXPECT_EQ(image(6), nullptr);
  // Every sprite the fake ever created must be released, including the one loaded for BG01.
  for (const auto& [id, s] : fake().sprites) EXPECT_TRUE(s.released) << s.name;
}

// sp_cls_ex takes a start layer and a count and clips the range to layers 0 to 127. Images go at
// once, but their sprites stay until the next commit. sp_cls(-1) clears every layer, and -2 is out
// of range.
TEST_F(LayerCommandsTest, ClsOfAllAndOfARangeReleaseAtTheNextCommit) {
  // Layers 0 to 3 and 119, 120 and 127 get images, so the range edges can be told apart.
  for (uint32_t n : {0u, 1u, 2u, 3u, 119u, 120u, 127u}) {
    engine::LayerSlot& slot = vm().layers[n];
    slot.lpImage = layers::image_alloc(vm(), layers::kBaseLayer, n);
    slot.lpImage->hSprite = fake().add("l" + std::to_string(n), 1, 1);
  }
  const uint32_t s120 = image(120)->hSprite;
  // sp_cls_ex(120, 20) covers 120 to 139, which clips to 120 to 127, so 127 goes and 119 stays.
  // sp_cls_ex(-1, 2) covers -1 and 0, so only layer 0 goes and layer 1 stays.
  load(
      "  call sp_cls_ex(120, 20) -> r1\n"
      "  call sp_cls_ex(-1, 2) -> r2\n"
      "  call sp_cls_ex(128, 1) -> r3\n"
      "  call wait_frame\n"
      "  call run_no_wait\n"
      "  call sp_cls(-1)\n"
      "  call sp_cls(-2) -> r4\n");
  // The first step stops at wait_frame, before any commit.
  run();
  EXPECT_EQ(image(120), nullptr);
  EXPECT_EQ(image(127), nullptr);
  EXPECT_NE(image(119), nullptr);
  EXPECT_EQ(image(0), nullptr) << "-1 starts at layer 0";
  EXPECT_NE(image(1), nullptr);
  // The image record of layer 120 is already gone, but its sprite is still shown.
  EXPECT_NE(fake().at(s120), nullptr) << "still shown until the commit";
  EXPECT_TRUE(logged(10, "sp_cls_ex  120, 20"));
  // run_no_wait commits the earlier clears, so sprite s120 is released. sp_cls(-1) then clears
  // layers 1 and 119.
  run();
  EXPECT_EQ(fake().at(s120), nullptr);
  EXPECT_EQ(image(1), nullptr);
  EXPECT_EQ(image(119), nullptr);
  // sp_cls(-2) is rejected with the range error, using the graph prefix.
  EXPECT_TRUE(logged(0, "graph error : 範囲外の値を指定しています。no = -2"));
}

// sp_create makes a sprite of the given size filled with a colour, placed at x=10, y=20. sp_paint
// with four zeros paints the whole sprite, and sp_fill_alpha writes the alpha byte. Nothing shows
// until run.
TEST_F(LayerCommandsTest, CreateFillsAColourSpriteShownAtTheCommit) {
  load(
      "  call sp_create(5, file\"#FF000000\", 10, 20, 1280, 720) -> r1\n"
      "  call sp_paint(5, file\"#80FF0000\", 0, 0, 0, 0)\n"
      "  call sp_fill_alpha(5, 0x40)\n"
      "  call wait_frame\n"
      "  call run(0, 0, 0)\n");
  // This step ends at wait_frame: the sprite exists at 1280 wide, but it stays hidden.
  run();
  ASSERT_NE(sprite_of(5), nullptr);
  EXPECT_EQ(sprite_of(5)->w, 1280);
  EXPECT_FALSE(visible(5));
  const std::string id = std::to_string(image(5)->hSprite);
  EXPECT_TRUE(fake().called("paint " + id + " whole " + std::to_string(0xFF000000u)));
  EXPECT_TRUE(fake().called("paint " + id + " whole " + std::to_string(0x80FF0000u)));
  // After the fill with alpha 0x40, the first pixel reads 0x40000000.
  EXPECT_EQ(sprite_of(5)->pixels[0], 0x40000000u);
  EXPECT_TRUE(logged(10, "sp_create 5, #FF000000, 10, 20, 1280, 720"));
  EXPECT_TRUE(logged(10, "sp_paint 5, 0x80FF0000, 0, 0, 0, 0"));
  // The commit shows the sprite and keeps the position given to sp_create.
  run();
  EXPECT_TRUE(visible(5));
  EXPECT_EQ(image(5)->base.pos.x, 10);
}

// A File.dat-style record for CH02 loads CH02B instead and supplies its position, scale and
// colour. It is parsed, built into bytes and loaded into the machine before the script runs.
TEST_F(LayerCommandsTest, GraphicDatRecordReplacesTheFileAndPlacesTheImage) {
  std::string error;
  std::vector<layers::GraphicInfo> records;
  ASSERT_TRUE(graphicdat::parse_list(
      "CH02 load=CH02B step=1 x=30 y=-10 scale=150 color=0x80FFFFFF\n", &records, &error))
      << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(graphicdat::build(records, true, &bytes, &error)) << error;
  // Loads the built bytes into the machine's graphicDat table, which sp_set_ex reads.
  ASSERT_TRUE(engine::machine(vm()).graphicDat.load(bytes, &error)) << error;
  fake().sprites.clear();
  // Both coordinates are 0xFFFF, and the image ends up at the record's x=30, y=-10.
  load("  call sp_set_ex(file\"CH02\", 7, 0xFFFF, 0xFFFF, 9)\n  call run(0, 0, 0)\n");
  run();
  ASSERT_NE(image(7), nullptr);
  EXPECT_TRUE(fake().called("load CH02B.png"));
  EXPECT_EQ(image(7)->base.pos.x, 30);
  EXPECT_EQ(image(7)->base.pos.y, -10);
  EXPECT_EQ(image(7)->base.pos.z, 0);
  // scale=150 in the record becomes a sprite scale of 150 / 100 = 1.5. The percent itself is kept
  // in the image's graphicInfo.
  EXPECT_EQ(sprite_of(7)->sx, 1.5f);
  EXPECT_EQ(sprite_of(7)->color, 0x80FFFFFFu);
  EXPECT_EQ(image(7)->graphicInfo.scalePercent, 150);
  EXPECT_TRUE(logged(10, "sp_set_ex  CH02, 7, 65535, 65535, 9"));
}

// Layer 128 is out of range, and the missing file leaves layer 4 with no image.
TEST_F(LayerCommandsTest, BadLayerAndMissingFile) {
  load(
      "  call sp_set(file\"BG01\", 128, 0, 0) -> r1\n"
      "  call sp_set(file\"NONE\", 4, 0, 0) -> r2\n"
      "  call sp_show(4) -> r3\n");
  run();
  EXPECT_TRUE(logged(0, "graph error : 範囲外の値を指定しています。no = 128"));
  EXPECT_TRUE(logged(0, "sprite load error [NONE]"));
  EXPECT_EQ(image(4), nullptr);
  // Entry 16 + 4 of the image table holds dwIndex 0 after the failed load.
  EXPECT_EQ(layers::image_table(vm())[16 + 4].dwIndex, 0u) << "the new record went again";
}

// face_init(2, 9, 640, 720, 1) ties face entry 2 to layer 9, anchored at 640, 720. face_set places
// FACE (300 x 500) with that point at its bottom centre, plus its own offsets.
TEST_F(LayerCommandsTest, FaceEntryGivesTheBottomCentre) {
  load(
      "  call face_init(2, 9, 640, 720, 1)\n"
      "  call face_set(file\"FACE\", 2, 5, 6) -> r1\n"
      "  call face_set(file\"FACE\", 3, 0, 0) -> r2\n"
      "  call face_set(file\"FACE\", 8, 0, 0) -> r3\n"
      "  call face_cls(3) -> r4\n"
      "  call run(0, 0, 0)\n"
      "  call face_cls(2)\n");
  // This step runs through run(0, 0, 0) and stops before face_cls(2).
  run();
  ASSERT_NE(image(9), nullptr);
  // The worked placement is x = 640 - 300 / 2 + 5 = 495 and y = 720 - 500 + 6 = 226.
  EXPECT_EQ(image(9)->base.pos.x, 490 + 5);
  EXPECT_EQ(image(9)->base.pos.y, 220 + 6);
  // Entry 3 was never given a layer by face_init, so face_set logs "no = -1".
  EXPECT_TRUE(logged(0, "no = -1")) << "an entry without a layer has nothing to load into";
  EXPECT_TRUE(layers::is_face_layer(vm(), 9));
  EXPECT_FALSE(layers::is_face_layer(vm(), 10));
  EXPECT_TRUE(logged(10, "face_init  2, 9, 640, 720, 1"));
  EXPECT_TRUE(logged(10, "face_set  FACE, 2, 5, 6"));
  const uint32_t sprite = image(9)->hSprite;
  // face_cls(2) releases the image and the sprite of layer 9 without waiting for a commit.
  run();
  EXPECT_EQ(image(9), nullptr);
  EXPECT_EQ(fake().at(sprite), nullptr) << "face_cls releases at once";
}

// history_skip_cover_image replaces the picture on layer 65 with a new 1280-wide image. It commits
// at once through a forced run_no_wait, which releases the old sprite.
TEST_F(LayerCommandsTest, HistorySkipEndCoversTheScreenAtOnce) {
  load("  call sp_set(file\"BG01\", 65, 10, 0)\n  call run(0, 0, 0)\n");
  run();
  const uint32_t old = image(65)->hSprite;
  layers::history_skip_cover_image(vm());
  ASSERT_NE(sprite_of(65), nullptr);
  EXPECT_NE(image(65)->hSprite, old);
  EXPECT_EQ(fake().at(old), nullptr) << "the old picture went with the commit";
  EXPECT_TRUE(visible(65));
  EXPECT_EQ(sprite_of(65)->w, 1280);
  EXPECT_TRUE(logged(10, "force run_no_wait"));
}

// image_get_file_name fills a 33-byte buffer and returns 1, or returns 0 for an empty layer.
// image_op_keep_name copies at most 31 bytes of a string slot into 32 bytes, and gives an empty
// name for a value without kStringHandleBit.
TEST_F(LayerCommandsTest, FileNamesChildLinksFacesAndAFadeOutCancelled) {
  load(
      "  call sp_set(file\"BG01\", 3, 10, 0)\n"
      "  call sp_set(file\"CH01\", 4, 10, 0)\n"
      "  call face_init(1, 4, -1, -1, 0)\n"
      "  call run(0, 0, 0)\n");
  run();
  char name[33];
  EXPECT_EQ(layers::image_get_file_name(vm(), 4, name), 1u);
  EXPECT_STREQ(name, "CH01");
  EXPECT_EQ(layers::image_get_file_name(vm(), 5, name), 0u);
  std::strcpy(engine::AdvGetVarString(vm(), 2), "A_NAME_LONGER_THAN_THIRTY_ONE_BYTES");
  char kept[32];
  // The 35-byte name is cut to its first 31 bytes plus a terminating zero.
  layers::image_op_keep_name(vm(), engine::kStringHandleBit | 2, kept);
  EXPECT_EQ(std::string(kept), "A_NAME_LONGER_THAN_THIRTY_ONE_B");
  layers::image_op_keep_name(vm(), 7, kept);
  EXPECT_EQ(kept[0], 0);

  // Layer 3 is made a parent by hand: its first child link names layer 4, and its second names
  // 200.
  engine::LayerSlot& parent = vm().layers[3];
  parent.dwFlags |= layers::kLayerChildren;
  parent.graphChild[0][0] = layers::kChildLink;
  parent.graphChild[0][1] = 4;
  parent.graphChild[1][0] = layers::kChildLink;
  parent.graphChild[1][1] = 200;  // out of range: skipped
  // Only the picture named by a valid child link counts as a child, so the parent itself gives 0.
  EXPECT_EQ(layers::layer_image_is_child(vm(), image(4)), 1u);
  EXPECT_EQ(layers::layer_image_is_child(vm(), image(3)), 0u);
  // The frame update moves the child to its parent's position plus its own offset, and layer 3's x
  // is 0 here.
  layers::layers_frame_update(vm());
  EXPECT_EQ(image(4)->base.pos.x, 0) << "the child takes its parent's place plus its own offset";

  // Layer 4 is face entry 1 (face_init(1, 4, ...)), so hiding faces hides it and leaves layer 3
  // alone.
  layers::face_view_ctrl(vm(), 0);
  EXPECT_FALSE(visible(4));
  EXPECT_TRUE(visible(3));
  layers::face_view_ctrl(vm(), 1);
  EXPECT_TRUE(visible(4));

  // dwTransState 1 with a handle taken from the slot marks a running fade-out on layer 4.
  engine::LayerSlot& fading = vm().layers[4];
  fading.dwTransState = 1;
  fading.hTransition = layers::layer_transition_handle(fading);
  EXPECT_EQ(layers::layer_transition_cancel(vm(), fading), 1u);
  EXPECT_EQ(image(4), nullptr) << "a cancelled fade-out releases its layer";
}

// BG01 sorts first in File.dat: entry 0, which image records and saves read as "no file".
// Such a picture keeps its name, so that it can be asked for and a save stores the layer.
TEST_F(LayerCommandsTest, APictureFromFileDatEntryZeroKeepsItsName) {
  // BG01 is placed on layer 3 and committed, so that the save below has a layer with a name.
  load("  call sp_set(file\"BG01\", 3, 10, 0)\n  call run(0, 0, 0)\n");
  run();
  ASSERT_NE(image(3), nullptr);
  char name[33];
  EXPECT_EQ(layers::image_get_file_name(vm(), 3, name), 1u);
  EXPECT_STREQ(name, "BG01");
  // layer_save_write appends the whole layer block to this vector through a ByteWriter.
  std::vector<uint8_t> block;
  codec::ByteWriter out(&block);
  save::layer_save_write(vm(), out);
  // After the face table (8 x 16 bytes) and the empty layers 0-2: layer 3 by name, its
  // 1,328-byte record, no text items, then the name.
  const size_t at = 128 + 3 * 4;
  // at = 128 + 3 * 4 = 140 is where layer 3's leading word sits. 1336 = 4 (that word) + 1328 (the
  // record) + 4 (a zero text item count), so the name starts at at + 1336.
  ASSERT_GT(block.size(), at + 1336 + 32);
  EXPECT_EQ(codec::load_u32(block.data() + at), engine::kStringHandleBit);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + at + 1336)), "BG01");
}

// ---- asynchronous loads: the worker is held back and run by the test ----

struct PostedWork {
  // The work function and its argument, as handed to OrvAttachWorkProcess.
  void (*func)(void*) = nullptr;
  void* arg = nullptr;
};
// The most recently posted job, which has not been run yet. An empty func means none is pending.
PostedWork g_posted;
std::vector<PostedWork> g_earlier;  // posted before the last one, oldest first
int32_t g_on_work_thread = 0;
// The game clock returned by the clock source installed in the timeout test. Each read adds 7 to
// it.
uint32_t g_clock = 0;

// Posted work is never run by itself: the test runs it with work(), and TearDown runs whatever is
// left.
class AsyncLoadTest : public LayerCommandsTest {
 protected:
  void SetUp() override {
    LayerCommandsTest::SetUp();
    g_posted = {};
    g_earlier.clear();
    g_on_work_thread = 0;
    // Each new post moves the still-pending job into g_earlier and keeps the new one, returning 1
    // as success.
    orv.OrvAttachWorkProcess = [](void (*func)(void*), void* arg) -> int32_t {
      if (g_posted.func) g_earlier.push_back(g_posted);
      g_posted = {func, arg};
      return 1;
    };
    // Lets a test answer "are we on the work thread" with g_on_work_thread.
    orv.OrvIsWorkThreadId = []() -> int32_t { return g_on_work_thread; };
  }
  // Runs every job still pending, oldest first, before the base teardown, so no posted load is
  // left unrun.
  void TearDown() override {
    for (const PostedWork& w : g_earlier) w.func(w.arg);
    g_earlier.clear();
    if (g_posted.func) g_posted.func(g_posted.arg);
    LayerCommandsTest::TearDown();
  }
  // Runs the last posted job exactly once and clears it, so TearDown will not run it again.
  void work() {
    ASSERT_NE(g_posted.func, nullptr);
    g_posted.func(g_posted.arg);
    g_posted = {};
  }
};

// sp_load in mode 0 leaves the layer with a pending image and the async flag until the worker
// runs. After the worker runs, sp_load_wait returns with time 0 and sp_draw shows the picture at
// the commit.
TEST_F(AsyncLoadTest, WorkerFillsTheImageAndDrawShowsIt) {
  load(
      "  call sp_load(file\"CH01\", 5, 0)\n"
      "  call wait_frame\n"
      "  call sp_load_wait(5)\n"
      "  call sp_draw(5)\n"
      "  call run(0, 0, 0)\n");
  run();
  ASSERT_NE(image(5), nullptr);
  // lFileNo stays 0 while the worker has not run.
  EXPECT_EQ(image(5)->lFileNo, 0u) << "pending";
  EXPECT_EQ(vm().layers[5].dwFlags, layers::kLayerAsyncLoad);
  // The worker loads the sprite and clears dwAsyncRequest.
  work();
  EXPECT_EQ(vm().layers[5].dwAsyncRequest, 0u) << "complete";
  EXPECT_NE(image(5)->hSprite, 0u);
  EXPECT_TRUE(logged(10, "sp_load  CH01, 5, 0"));
  // This step runs sp_load_wait, sp_draw and run(0, 0, 0).
  run();
  EXPECT_TRUE(logged(10, "sp_load_wait  5 : time 0"));
  EXPECT_TRUE(logged(10, "sp_draw  5"));
  EXPECT_TRUE(visible(5));
}

TEST_F(AsyncLoadTest, ReleasedBeforeTheWorkerGivesItsSpriteBack) {
  load("  call sp_load(file\"CH01\", 5, 0)\n  call wait_frame\n");
  run();
  // The layer is emptied while its load is still posted.
  layers::layers_clear_all(vm());  // a reset does not wait for the load
  EXPECT_EQ(image(5), nullptr);
  // The late worker must neither put an image back nor keep its sprite.
  work();
  EXPECT_EQ(image(5), nullptr);
  for (const auto& [id, s] : fake().sprites) EXPECT_TRUE(s.released) << s.name;
}

TEST_F(AsyncLoadTest, FailedLoadEmptiesTheLayerSoWaitsEndAtOnce) {
  load("  call sp_load(file\"NONE\", 5, 0)\n  call wait_frame\n  call sp_load_wait(5)\n");
  run();
  // The worker fails on NONE and leaves layer 5 empty, so the following sp_load_wait has nothing
  // to wait for.
  work();
  EXPECT_EQ(image(5), nullptr);
  run();
  EXPECT_TRUE(logged(10, "sp_load_wait  5 : time 0"));
}

TEST_F(AsyncLoadTest, WaitGivesUpAfterThreeSecondsOfTheGameClock) {
  // The clock starts at 5000 and gains 7 on each read, so the wait can only end by its timeout.
  g_clock = 5000;
  platform::set_clock_source([] { return g_clock += 7; });
  load("  call sp_load(file\"CH01\", 5, 0)\n  call sp_load_wait(5)\n  call sp_cls(5)\n");
  run();
  bool found = false;
  for (const auto& [key, line] : logs_) {
    if (line.rfind("sp_load_wait  5 : time ", 0) == 0) {
      // 23 is the length of "sp_load_wait  5 : time ", so the substring is the logged wait in
      // milliseconds.
      const int waited = std::stoi(line.substr(23));
      EXPECT_GE(waited, 3000);
      // The wait stops at 3000 ms or later, but by less than 10 ms beyond it. That allows for the
      // 7 ms steps of the clock.
      EXPECT_LT(waited, 3010);
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // sp_cls(5) runs after the timed-out wait and clears the layer while its request is still
  // posted.
  EXPECT_EQ(image(5), nullptr);
  // The worker arrives late and finds its request gone.
  work();  // the worker comes late and finds its request gone
  for (const auto& [id, s] : fake().sprites) EXPECT_TRUE(s.released) << s.name;
}

// Mode 1, and mode 0 asked for on the work thread itself, load at once.
TEST_F(AsyncLoadTest, ModeOneAndTheWorkThreadLoadAtOnce) {
  // Mode 1, and mode 0 asked for on the work thread itself, post no work. They fill the sprite
  // during the command.
  for (const auto& [mode, on_work_thread] : {std::pair{1, 0}, std::pair{0, 1}}) {
    SCOPED_TRACE(mode);
    g_on_work_thread = on_work_thread;
    load("  call sp_load(file\"CH01\", 5, " + std::to_string(mode) + ")\n");
    run();
    EXPECT_EQ(g_posted.func, nullptr);
    ASSERT_NE(image(5), nullptr);
    EXPECT_NE(image(5)->hSprite, 0u);
    EXPECT_EQ(vm().layers[5].dwAsyncRequest, 0u);
  }
}

// A second load into the layer while the first one's worker is still reading: the first
// worker finds the slot waiting for another request and gives its sprite back; the second
// fills the layer.
TEST_F(AsyncLoadTest, ALoadReplacedWhileItsWorkerRunsGivesItsSpriteBack) {
  // Two sp_load calls on layer 5 in one step post two jobs. The first ends up in g_earlier and the
  // second in g_posted.
  load(
      "  call sp_load(file\"CH01\", 5, 0)\n  call sp_load(file\"BG01\", 5, 0)\n"
      "  call wait_frame\n");
  run();
  ASSERT_EQ(g_earlier.size(), 1u);
  const PostedWork first = g_earlier[0];
  g_earlier.clear();
  // The first job runs on its own, leaving the layer still waiting for the second request.
  first.func(first.arg);
  ASSERT_NE(image(5), nullptr);
  EXPECT_EQ(image(5)->hSprite, 0u) << "still waiting for the second";
  work();
  ASSERT_NE(image(5), nullptr);
  ASSERT_NE(fake().at(image(5)->hSprite), nullptr);
  EXPECT_EQ(fake().at(image(5)->hSprite)->name, "BG01.png");
  // Counts the sprites not released: only the second job's BG01 sprite may remain.
  size_t alive = 0;
  for (const auto& [id, s] : fake().sprites) alive += s.released ? 0 : 1;
  EXPECT_EQ(alive, 1u) << "the first load's sprite went back";
}

}  // namespace
}  // namespace layerstest

namespace layerstest {
namespace {

// The commit's calls into the text window, through a text table of the test's own: the
// window's visible flag, and its current line, logged as a marker.
bool g_window_visible = false;

// Swaps in its own text services for each test and puts the saved table back in TearDown, so other
// tests see the previous services.
class CommitWithTextWindowTest : public LayerCommandsTest {
 protected:
  void SetUp() override {
    LayerCommandsTest::SetUp();
    // The whole text service table is copied so that TearDown can restore it.
    saved_ = engine::neighbours.text;
    engine::TextSoundServices& t = engine::neighbours.text;
    t.text_window_visible = [](engine::VmContext&) { return g_window_visible; };
    // The report writes a fixed marker line to kLogMain. The second test checks that this line
    // follows the error.
    t.text_line_report = [](engine::VmContext&) {
      engine::vm_log(engine::kLogMain, "name=Aya / voice=V001 / Hello");
    };
  }
  void TearDown() override {
    engine::neighbours.text = saved_;
    LayerCommandsTest::TearDown();
  }
  // The index of the first captured key-0 line that contains text, -1 for none.
  int line_at(const std::string& utf8) const {
    // The search text is converted to Shift JIS before it is compared with the captured lines.
    const std::string sjis = platform::utf8_to_sjis_lossy(utf8);
    for (size_t i = 0; i < logs_.size(); ++i) {
      if (logs_[i].first == 0 && logs_[i].second.find(sjis) != std::string::npos) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  engine::TextSoundServices saved_{};
};

// With the text window hidden, the commit leaves face layer 9 hidden while still showing layer 3.
// With the window shown, both are shown.
TEST_F(CommitWithTextWindowTest, AFaceAppearsOnlyWithTheWindow) {
  for (bool window : {false, true}) {
    SCOPED_TRACE(window ? "window shown" : "window hidden");
    g_window_visible = window;
    load(
        "  call face_init(2, 9, 640, 720, 1)\n"
        "  call face_set(file\"FACE\", 2, 0, 0)\n"
        "  call sp_set(file\"BG01\", 3, 10, 0)\n"
        "  call run(0, 0, 0)\n");
    run();
    // The face's visibility follows the window flag for this pass.
    EXPECT_EQ(visible(9), window);
    EXPECT_TRUE(visible(3)) << "other pictures show whatever the window does";
  }
}

// The gone-layer error at the commit is followed at once by the text window's current-line report.
TEST_F(CommitWithTextWindowTest, AGoneLayerIsReportedWithTheCurrentLine) {
  load(
      "  call sp_set(file\"BG01\", 6, 10, 0)\n"
      "  call sp_cls(6)\n"
      "  call run(0, 0, 0)\n");
  run();
  // Finds the key-0 line that holds the error for layer 6.
  const int error = line_at("drawlayer = 6");
  ASSERT_GE(error, 0);
  // The marker must be the very next captured line after the error.
  EXPECT_EQ(line_at("name=Aya / voice=V001 / Hello"), error + 1);
}

}  // namespace
}  // namespace layerstest
