// Image numbers, the active-image list, layout codes and the per-frame sums of an image's
// transform sets, checked against values worked out by hand.
#include <gtest/gtest.h>

#include "graphics/layers/layer_layout.h"
#include "program/graphics/layers/layers_fixture.h"

namespace layerstest {
namespace {

using layers::decode_image_no;
using layers::ImageRecord;

// These tests call the layers functions directly instead of running scripts, so no setup beyond
// the base fixture is needed.
class ImageRecordTest : public LayersTest {};

TEST_F(ImageRecordTest, ImageNumbersDecodeByKindAndRefuseNumbersOutsideTheirKind) {
  // The cases give the index layout: system images 0-15 take 0-15, layer images 0-127 take 16-143
  // (5 gives 21), and plane p, record n takes 144 + p*128 + n, so 0x02300007 is index 535; a
  // number past its kind's range, or kind 3, gives -1.
  struct Case {
    uint32_t no;
    int32_t index;
  } cases[] = {
      {5, 21},
      {0x00000005, 21},
      {0x0100000F, 15},
      {0x02300007, 144 + 384 + 7},
      {0x02F0007F, 144 + 15 * 128 + 127},  // plane 15 has all its records
      {0xF000007F, 143},                   // bits 28-31 are ignored
      {0x03000000, -1},
      {0x00000080, -1},
      {0x01000010, -1},
      {0x02000080, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_image_no(c.no), c.index) << std::hex << c.no;
  }
  EXPECT_TRUE(logged(0, "fail original image no : 0x03000000"));
  EXPECT_TRUE(logged(0, "fail original image no : 0x00000080"));
  // Building a plane number is the inverse for valid parts, and plane 16 or record 128 gives all
  // ones.
  EXPECT_EQ(layers::make_plane_image_no(3, 7), 0x02300007u);
  EXPECT_EQ(layers::make_plane_image_no(16, 0), 0xFFFFFFFFu);
  EXPECT_EQ(layers::make_plane_image_no(0, 128), 0xFFFFFFFFu);
  EXPECT_EQ(layers::image_record_at(vm(), -1), nullptr);
}

TEST_F(ImageRecordTest, ListRunsNewestFirstAndAReleasedRecordIsZero) {
  ImageRecord* a = layers::image_alloc(vm(), layers::kBaseLayer, 1);
  ImageRecord* b = layers::image_alloc(vm(), layers::kBaseSystem, 2);
  ImageRecord* c = layers::image_alloc(vm(), layers::kBasePlane, 300);
  ASSERT_TRUE(a && b && c);
  // Plane record 300 goes to index 144 + 300 = 444, which is plane 2, record 44.
  EXPECT_EQ(c->dwIndex, 444u);
  EXPECT_EQ(a->base.dwColor, 0xFFFFFFFFu);
  EXPECT_EQ(a->base.scale.x, 1.0f);
  std::vector<const ImageRecord*> order;
  layers::images_for_each(vm(), [&](ImageRecord& r) { order.push_back(&r); });
  // The list runs from the newest allocation back to the oldest.
  EXPECT_EQ(order, (std::vector<const ImageRecord*>{c, b, a}));

  b->hSprite = fake().add("b", 1, 1);
  const uint32_t sprite = b->hSprite;
  const int32_t b_index = static_cast<int32_t>(b->dwIndex);
  EXPECT_EQ(layers::image_record_at(vm(), b_index), b);
  layers::image_release(vm(), b);
  EXPECT_EQ(layers::image_record_at(vm(), b_index), nullptr)
      << "a free record is found by no number";
  const ImageRecord zero{};
  // A released record is zeroed in full, not only unlinked.
  EXPECT_EQ(std::memcmp(b, &zero, sizeof zero), 0);
  order.clear();
  layers::images_for_each(vm(), [&](ImageRecord& r) { order.push_back(&r); });
  EXPECT_EQ(order, (std::vector<const ImageRecord*>{c, a}));
  EXPECT_NE(fake().at(sprite), nullptr) << "released only at the commit";
  layers::display_ops_commit(vm());
  EXPECT_EQ(fake().at(sprite), nullptr);
  // Releasing null must be tolerated; reaching the next line is the check.
  layers::image_release(vm(), nullptr);
  // Layer numbers run 0-127, so 128 gets no record.
  EXPECT_EQ(layers::image_alloc(vm(), layers::kBaseLayer, 128), nullptr);
}

TEST_F(ImageRecordTest, LayoutCodesOfBothGrids) {
  using layers::LayoutGrid;
  constexpr LayoutGrid k20 = LayoutGrid::kTwentyColumns, k8 = LayoutGrid::kEightColumns;
  // The twenty-column table fits code*64 - 200 for codes 0-20 (1280 / 20 = 64, half of 400 = 200),
  // so 10 gives 440, and -1 and 21 put the picture just off the left and right edges; the
  // eight-column table fits (code - 1)*160 - 200 for codes 1-9, with 0 and 10 the off-screen ends.
  struct Case {
    LayoutGrid grid;
    int32_t code, x;
  } cases[] = {
      {k20, 10, 440}, {k20, -1, -400}, {k20, 0, -200}, {k20, 20, 1080}, {k20, 21, 1280},
      {k8, 5, 440},   {k8, 0, -400},   {k8, 1, -200},  {k8, 9, 1080},   {k8, 10, 1280},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(layers::layout_x(c.grid, c.code, 1280, 400), c.x) << c.code;
    EXPECT_EQ(layers::layout_x_float(c.grid, c.code, 1280, 400), static_cast<float>(c.x));
  }
  // Code 0 is the top, 2 puts the bottom on the screen's bottom (720 - 600 = 120), and a code such
  // as 7 falls back to 0.
  EXPECT_EQ(layers::layout_y(0, 720, 600), 0);
  EXPECT_EQ(layers::layout_y(1, 720, 601), 420);  // H - (h >> 1), as the game has it
  EXPECT_EQ(layers::layout_y(2, 720, 600), 120);
  EXPECT_EQ(layers::layout_y(7, 720, 600), 0);
}

TEST_F(ImageRecordTest, SumsClampColourChannelsAndKeepTheAnimationSet) {
  ImageRecord* r = layers::image_alloc(vm(), layers::kBaseLayer, 0);
  r->hSprite = fake().add("s", 10, 10);
  r->base.pos = {100, 50, 0};
  r->animSet.pos = {10, 0, 0};
  r->base.dwColor = 0xFF808080u;
  r->frame.actionColor.a = -300;
  r->frame.actionColor.r = 150;
  r->animSet.color.r = 50;
  r->frame.shakeX = 3;
  // Worked sums: x is 100 + 10 + 3 = 113; alpha 255 - 300 clamps to 0 and red 128 + 150 + 50 = 328
  // clamps to 255, giving 0x00FF8080.
  layers::images_apply_all(vm());
  const FakeSprite* s = fake().at(r->hSprite);
  EXPECT_EQ(s->x, 113.0f);
  EXPECT_EQ(s->y, 50.0f);
  EXPECT_EQ(s->color, 0x00FF8080u);
  layers::images_frame_deltas_clear(vm());
  layers::images_apply_all(vm());
  EXPECT_EQ(s->x, 110.0f) << "the set stays when the frame deltas go";
  // Without the frame deltas alpha is back to 255 and red is 128 + 50 = 178, which is 0xB2.
  EXPECT_EQ(s->color, 0xFFB28080u);
}

TEST_F(ImageRecordTest, FoldingActionResultsKeepsZOut) {
  ImageRecord* r = layers::image_alloc(vm(), layers::kBaseLayer, 0);
  r->base.pos = {5, 6, 7};
  r->actionSet.pos = {1, 2, 20};
  r->actionSet.color.g = -500;
  // Folding adds the action set into the base for x and y (5 + 1, 6 + 2) and clears it, but the z
  // of 20 is dropped rather than added; green 255 - 500 clamps to 0 in the base colour.
  layers::image_commit_action_deltas(vm());
  EXPECT_EQ(r->base.pos.x, 6);
  EXPECT_EQ(r->base.pos.y, 8);
  EXPECT_EQ(r->base.pos.z, 7);
  EXPECT_EQ(r->base.dwColor, 0xFFFF00FFu);
  EXPECT_EQ(r->actionSet.pos.z, 0);
}

TEST_F(ImageRecordTest, RotationGoesAsFloatsOrIntegersByRenderer) {
  ImageRecord* r = layers::image_alloc(vm(), layers::kBaseLayer, 0);
  r->hSprite = fake().add("s", 10, 10);
  r->base.rot = {0, 0, 30};
  r->frame.actionRot = {0, 0, 15};
  r->base.fRot = {0, 0, 30.5f};
  r->animSet.fRot = {0, 0, 0.25f};
  layers::images_apply_all(vm());
  // The integer path sums 30 and 15 to 45.
  EXPECT_EQ(fake().at(r->hSprite)->rz, 45);
  engine::layer_work(vm()).bFloatRotation = true;
  layers::images_apply_all(vm());
  engine::layer_work(vm()).bFloatRotation = false;
  // With the flag set the float fields are summed instead, 30.5 + 0.25 = 30.75.
  EXPECT_EQ(fake().at(r->hSprite)->frz, 30.75f);
  EXPECT_TRUE(fake().called("rotate int"));
  EXPECT_TRUE(fake().called("rotate float"));
}

TEST_F(ImageRecordTest, ChildKeepsItsOffsetFromTheParentCentreScaled) {
  ImageRecord* parent = layers::image_alloc(vm(), layers::kBaseLayer, 0);
  ImageRecord* child = layers::image_alloc(vm(), layers::kBaseLayer, 1);
  parent->hSprite = fake().add("p", 200, 100);
  child->hSprite = fake().add("c", 20, 10);
  parent->base.pos = {400, 300, 0};
  parent->base.fPos = {400, 300, 0};
  parent->base.scale = {2.0f, 2.0f};
  parent->base.dwColor = 0x80FFFFFFu;
  // The child's centre sits 30 pixels right of the parent's centre (500, 350).
  child->base.posOfs = {(500 + 30 - 10) - 400, (350 - 5) - 300, 0};
  child->base.fPosOfs = {120.0f, 45.0f, 0};
  layers::image_follow_transform(*child, *parent);
  layers::images_apply_all(vm());
  const FakeSprite* c = fake().at(child->hSprite);
  // The parent's centre is its position plus half its size, (500, 350), and the child's centre is
  // 30 to the right of it; following with scale 2 doubles that 30 to 60, so the child's centre
  // lands at 560 while y stays 350.
  EXPECT_EQ(c->x + 10, 500.0f + 60.0f);
  EXPECT_EQ(c->y + 5, 350.0f);
  EXPECT_EQ(c->sx, 2.0f);
  EXPECT_EQ(child->base.fPos.x + child->base.fPosOfs.x + 10, 560.0f);
  // The parent's colour, alpha 0x80 included, reaches the child's sprite.
  EXPECT_EQ(c->color, 0x80FFFFFFu);
}

TEST_F(ImageRecordTest, ShakeOfAmplitudeTenStaysWithinMinusFiveToFour) {
  engine::LayerSlot& slot = vm().layers[3];
  slot.lpImage = layers::image_alloc(vm(), layers::kBaseLayer, 3);
  slot.dwFlags = layers::kLayerShake;
  slot.nShakeMode = 2;
  slot.nShakeAmplitude = 10;
  // A length of all ones is the endless shake.
  slot.dwShakeLength = 0xFFFFFFFFu;
  int32_t lo = 100, hi = -100;
  // Each frame clears the deltas before the update, so every value is a fresh draw, and across
  // 2000 frames both ends of the range are expected to appear.
  for (int i = 0; i < 2000; ++i) {
    layers::images_frame_deltas_clear(vm());
    layers::layers_frame_update(vm());
    for (int32_t v : {slot.lpImage->frame.shakeX, slot.lpImage->frame.shakeY}) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  // Amplitude 10 gives ten values, -5 to 4, one more on the negative side.
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, 4);
  EXPECT_TRUE(slot.dwFlags & layers::kLayerShake) << "an endless shake never ends by itself";
  // Amplitude 0 adds nothing (and divides by nothing).
  slot.nShakeAmplitude = 0;
  layers::images_frame_deltas_clear(vm());
  layers::layers_frame_update(vm());
  EXPECT_EQ(slot.lpImage->frame.shakeX, 0);
}

}  // namespace
}  // namespace layerstest
