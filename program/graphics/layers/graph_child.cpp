/*
 * Carries out graph-child operations, the image operations stored per layer as GraphChild records
 * in a slot's graphChild array. graph_child_run checks the layer and mode, then dispatches by
 * mode: mixing, copying, masking, filtering or drawing on layer sprites, on file images held for
 * one call by FileSprite, or through the platform's render list. graph_child_replay runs every
 * stored record of a layer flagged kLayerChildren again with replay set. While a scene is being
 * skipped, all modes except stretch and the two render-list modes return 1 without drawing.
 * graph_child_get and graph_child_put copy records in and out byte-wise and ignore an index past
 * kGraphChildSlots.
 */
#include "graphics/layers/graph_child.h"

#include <cstring>
#include <vector>

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/layer_args.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"
#include "graphics/layers/sprite_loader.h"

namespace layers {
namespace {

using engine::kLogMain;
using engine::vm_log;
using engine::VmContext;

// The priority the mask file is loaded with; the other file loads pass 0.
constexpr int32_t kMaskPriority = 4999;

// A file image loaded for one operation and released after it.
class FileSprite {
 public:
  FileSprite(VmContext& vm, const GraphChild& r, int32_t priority) {
    // 33 bytes with the last forced to 0, so the name never exceeds 32 characters.
    char name[33] = {};
    // With the string-handle bit set, the name is taken from the record itself; otherwise it is
    // resolved from the source operand.
    if (r.dwSource & engine::kStringHandleBit) {
      std::memcpy(name, r.szSourceName, sizeof r.szSourceName);
    } else {
      engine::get_file_name_operand(vm, reinterpret_cast<uint8_t*>(name), sizeof name, r.dwSource,
                                    1);
    }
    name[32] = 0;
    const ScreenSize sc = screen_size();
    // sprite_ stays 0 when the load fails.
    sprite_ = sprite_load_by_name_unlocked(vm, name, sc.w, sc.h, priority);
  }
  ~FileSprite() {
    // Releasing in the destructor frees the file image on every return path; copying is deleted so
    // it is never released twice.
    if (sprite_) orv.OrvSpriteRelease(orv.OrvRenderGetActive(), sprite_);
  }
  FileSprite(const FileSprite&) = delete;
  FileSprite& operator=(const FileSprite&) = delete;
  uint32_t get() const { return sprite_; }

 private:
  uint32_t sprite_ = 0;
};

// A layer's sprite for an operation; false when the layer is outside 0-127 or has no image.
bool sprite_of(VmContext& vm, uint32_t layer, uint32_t* sprite) {
  const ImageRecord* image = layer_image(vm, layer);
  *sprite = image ? image->hSprite : 0;
  // A layer whose image has hSprite 0 still counts as present.
  return image != nullptr;
}

uint32_t mix_file(VmContext& vm, uint32_t layer, const GraphChild& r, bool both_alphas) {
  uint32_t dst;
  if (!sprite_of(vm, layer, &dst)) return 0;
  FileSprite file(vm, r, 0);
  // Unlike bitblt_file, a file that does not load fails the operation.
  if (!file.get()) return 0;
  (both_alphas ? orv.OrvMixSpriteToSpriteEx : orv.OrvMixSpriteToSprite)(
      dst, r.lX, r.lY, r.lWidth, r.lHeight, file.get(), r.lSrcX, r.lSrcY);
  return 1;
}

uint32_t bitblt_file(VmContext& vm, uint32_t layer, const GraphChild& r) {
  uint32_t dst;
  if (!sprite_of(vm, layer, &dst)) return 0;
  // A file that does not load copies nothing (the platform ignores a null sprite).
  FileSprite file(vm, r, 0);
  orv.OrvCopySpriteToSpriteRGB(dst, r.lX, r.lY, file.get(), r.lSrcX, r.lSrcY, r.lWidth, r.lHeight);
  return 1;
}

// Modes 4 and 15: the mask file's pixels copied out, then multiplied into the layer's alpha.
uint32_t mask_file(VmContext& vm, uint32_t layer, const GraphChild& r, bool inverted) {
  // The pixels are copied so the file sprite can be unlocked and released at the end of the inner
  // block, before the layer is looked up.
  std::vector<uint32_t> pixels;
  int32_t w = 0, h = 0;
  {
    FileSprite file(vm, r, kMaskPriority);
    if (!file.get()) return 0;
    const uint32_t* locked = orv.OrvSpriteLock(file.get(), &w, &h);
    if (!locked) return 0;
    // A zero or negative size leaves pixels empty, and the mask below is then passed as 0 by 0.
    if (w > 0 && h > 0) pixels.assign(locked, locked + size_t(w) * size_t(h));
    orv.OrvSpriteUnlock(file.get());
  }
  uint32_t dst;
  // The layer is checked only after the file has been loaded and released, so a missing layer
  // still costs a file load.
  if (!sprite_of(vm, layer, &dst)) {
    vm_log(kLogMain, "*** ERROR: layer is NULL");
    return 0;
  }
  const OrvAlphaMask mask{pixels.empty() ? 0 : w, pixels.empty() ? 0 : h, pixels.data()};
  (inverted ? orv.OrvSpriteMaskAlpha2 : orv.OrvSpriteMaskAlpha)(dst, r.lX, r.lY, r.lWidth,
                                                                r.lHeight, &mask, r.lSrcX, r.lSrcY);
  return 1;
}

// Modes 5, 10, 12, 13: destination layer lX and source layer dwSource, both checked.
bool blur_sprites(VmContext& vm, const GraphChild& r, uint32_t* dst, uint32_t* src) {
  // lX is taken as the destination layer index, and both indexes are range-checked before lookup.
  const uint32_t to = static_cast<uint32_t>(r.lX);
  if (!layer_in_range(to) || !layer_in_range(r.dwSource)) return false;
  return sprite_of(vm, to, dst) && sprite_of(vm, r.dwSource, src);
}

// Modes 17 and 18 end a transition of a listed layer first, so that the list draws what
// the layer shows now.
void end_listed_transition(VmContext& vm, uint32_t layer) {
  engine::LayerSlot& slot = layer_slots(vm)[layer];
  if (slot.hTransition) {
    // Only states 1 and 2 are cancelled; 0 is left alone and any other state is logged.
    const int32_t state = orv.OrvSpriteGetTransitionState(slot.hTransition);
    if (state == 1 || state == 2) {
      orv.OrvSpriteCancelTransition(slot.hTransition);
      if (slot.dwTransState == 1) {
        if (slot.lpImage) slot.lpImage->hSprite = 0;  // the platform owned it
        // A slot in transition state 1 is released at once after its sprite handle is dropped; in
        // any other state only the state is reset.
        layer_release_now(vm, slot);
      } else {
        slot.dwTransState = 0;
      }
    } else if (state != 0) {
      vm_log(kLogMain, "*** ERROR SpriteTransitionCancel  state = %08X / layer=%d",
             static_cast<uint32_t>(state), as_int(layer));
    }
  }
  // The transform is applied whether or not a transition was ended.
  if (slot.lpImage) image_apply_transform(vm, *slot.lpImage);
}

uint32_t render_list_add(VmContext& vm, const GraphChild& r, uint32_t slot_index) {
  // Record index 0 starts a new list: records 0 and 1 adding layers A and B, then a run record,
  // draw A then B.
  if (slot_index == 0) orv.OrvTargetRenderListClear();
  uint32_t src;
  if (!sprite_of(vm, r.dwSource, &src)) {
    vm_log(kLogMain, "*** ERROR GRAPH_CHILD_MODE_RENDER_LIST_ADD [%d] is NULL", as_int(r.dwSource));
    return 0;
  }
  orv.OrvTargetRenderListAdd(src);
  return 1;
}

uint32_t render_list_run(VmContext& vm, uint32_t layer, bool replay) {
  const engine::LayerSlot& owner = layer_slots(vm)[layer];
  for (uint32_t k = 0; k < kGraphChildSlots; ++k) {
    const GraphChild listed = graph_child_get(owner, k);
    // Only the low 16 bits of the mode are compared, and only in-range source layers are touched.
    if ((listed.dwMode & 0xFFFF) == GRAPH_CHILD_MODE_RENDER_LIST_ADD && listed.dwSource < kLayers) {
      end_listed_transition(vm, listed.dwSource);
    }
  }
  // A failed draw returns 0 before the destination layer is checked.
  if (!orv.OrvTargetRenderListDraw()) return 0;
  uint32_t dst;
  if (!sprite_of(vm, layer, &dst)) {
    // The missing-layer error is logged only on replay.
    if (replay)
      vm_log(kLogMain, "*** ERROR GRAPH_CHILD_MODE_RENDER_LIST_RUN [%d] is NULL", as_int(layer));
    return 0;
  }
  orv.OrvSpriteRenderCopy(dst);
  return 1;
}

uint32_t cleaning_alpha(VmContext& vm, const GraphChild& r) {
  uint32_t sprite;
  if (!sprite_of(vm, r.dwSource, &sprite)) return 0;
  int32_t w = 0, h = 0;
  uint32_t* pixels = orv.OrvSpriteLock(sprite, &w, &h);
  if (!pixels) return 0;
  // Pixels whose alpha is at or below the threshold get alpha 0 and keep their colour. With
  // threshold 16, 0x10FFFFFF becomes 0x00FFFFFF and 0x11FFFFFF is kept. A negative lX turns into a
  // huge threshold, so every pixel is cleared.
  const uint32_t threshold = static_cast<uint32_t>(r.lX);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = pixels + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      if ((row[x] >> 24) <= threshold) row[x] &= 0x00FFFFFFu;
    }
  }
  orv.OrvSpriteUnlock(sprite);
  return 1;
}

// These modes run even while a scene is skipped.
bool skip_exempt(uint32_t mode) {
  return mode == GRAPH_CHILD_MODE_STRETCH || mode == GRAPH_CHILD_MODE_RENDER_LIST_ADD ||
         mode == GRAPH_CHILD_MODE_RENDER_LIST_RUN;
}

}  // namespace

GraphChild graph_child_get(const engine::LayerSlot& slot, uint32_t k) {
  GraphChild r{};
  // An index past the array gives a zeroed record, whose mode 0 graph_child_run rejects.
  if (k < kGraphChildSlots) std::memcpy(&r, slot.graphChild[k], sizeof r);
  return r;
}

void graph_child_put(engine::LayerSlot& slot, uint32_t k, const GraphChild& record) {
  static_assert(sizeof slot.graphChild[0] == sizeof(GraphChild));
  if (k < kGraphChildSlots) std::memcpy(slot.graphChild[k], &record, sizeof record);
}

double motion_blur_radians(int32_t units) {
  // Wraps into 0..4095 for negative input too (-1 becomes 4095); 4096 units make a full turn, so
  // 1024 gives pi/2.
  const int32_t a = ((units % 4096) + 4096) % 4096;
  constexpr float kPi = 3.1415927410125732f;
  return static_cast<double>(a) * static_cast<double>(kPi) / 2048.0;
}

uint32_t graph_child_run(VmContext& vm, uint32_t layer, const GraphChild& r, uint32_t slot_index,
                         bool replay) {
  // Only the 0x10000000 bit is stripped; any other high bit pushes the mode out of range and it is
  // rejected.
  const uint32_t mode = r.dwMode & ~0x10000000u;
  if (layer >= kLayers || mode < 1 || mode > GRAPH_CHILD_MODE_CLEANING_ALPHA) return 0;
  if (!skip_exempt(mode) && skipping_scene(vm)) return 1;  // carried out again by the replay
  uint32_t dst = 0, src = 0;
  switch (mode) {
    case GRAPH_CHILD_MODE_MIX_FILE:
      return mix_file(vm, layer, r, false);
    case GRAPH_CHILD_MODE_MIX_FILE_EX:
      return mix_file(vm, layer, r, true);
    case GRAPH_CHILD_MODE_BITBLT:
      if (!sprite_of(vm, layer, &dst) || !sprite_of(vm, r.dwSource, &src)) return 0;
      orv.OrvCopySpriteToSpriteRGB(dst, r.lX, r.lY, src, r.lSrcX, r.lSrcY, r.lWidth, r.lHeight);
      return 1;
    case GRAPH_CHILD_MODE_BITBLT_FILE:
      return bitblt_file(vm, layer, r);
    case GRAPH_CHILD_MODE_MASK:
      return mask_file(vm, layer, r, false);
    case GRAPH_CHILD_MODE_MASK2:
      return mask_file(vm, layer, r, true);
    case GRAPH_CHILD_MODE_BOX_BLUR:
      if (!blur_sprites(vm, r, &dst, &src)) return 0;
      return orv.OrvBoxBlurFilter(dst, src, r.lY, r.lSrcX, r.lSrcY) ? 1 : 0;
    case GRAPH_CHILD_MODE_GAUSSIAN_BLUR:
      if (!blur_sprites(vm, r, &dst, &src)) return 0;
      return orv.OrvGaussianBlurFilter(dst, src, r.lY) ? 1 : 0;
    case GRAPH_CHILD_MODE_ALPHA_COPY:
      if (!blur_sprites(vm, r, &dst, &src)) return 0;
      // The alpha value is clamped to 0..255.
      return orv.OrvAlphaCopyFilter(dst, src, r.lY < 0 ? 0 : r.lY > 255 ? 255 : r.lY) ? 1 : 0;
    case GRAPH_CHILD_MODE_MOTION_BLUR:
      if (!blur_sprites(vm, r, &dst, &src)) return 0;
      return orv.OrvMotionBlurFilter(dst, src, r.lY, motion_blur_radians(r.lSrcX), r.lSrcY) ? 1 : 0;
    case GRAPH_CHILD_MODE_CHANNEL_COPY:
      if (!sprite_of(vm, layer, &dst) || !sprite_of(vm, r.dwSource, &src)) return 0;
      orv.OrvCopySpriteToSpriteChannel(dst, r.lX, r.lY, as_int(r.dwDstChannel), src, r.lSrcX,
                                       r.lSrcY, r.lWidth, r.lHeight, as_int(r.dwSrcChannel));
      return 1;
    case GRAPH_CHILD_MODE_DELETE_NO_ALPHA:
      if (!sprite_of(vm, layer, &dst)) return 0;
      orv.OrvSpriteDeleteNoAlpha(dst, r.lX, r.lY, r.lWidth, r.lHeight);
      return 1;
    case GRAPH_CHILD_MODE_DELETE_NO_ALPHA255:
      if (!sprite_of(vm, layer, &dst)) return 0;
      orv.OrvSpriteDeleteNoAlpha255(dst, r.lX, r.lY, r.lWidth, r.lHeight);
      return 1;
    case GRAPH_CHILD_MODE_STRETCH:
      // As with the blur modes, lX names the destination layer.
      if (!sprite_of(vm, static_cast<uint32_t>(r.lX), &dst) || !sprite_of(vm, r.dwSource, &src)) {
        return 0;
      }
      orv.StretchImage(dst, src, r.lY);
      return 1;
    case GRAPH_CHILD_MODE_NONE:
      return 1;
    case GRAPH_CHILD_MODE_MASK_EX:
      // The high 16 bits of dwSource name the mask layer; the low 16 bits are passed as the last
      // argument.
      if (!sprite_of(vm, layer, &dst) || !sprite_of(vm, r.dwSource >> 16, &src)) return 0;
      orv.OrvSpriteMaskAlphaEx(dst, r.lX, r.lY, r.lWidth, r.lHeight, src, r.lSrcX, r.lSrcY,
                               as_int(r.dwSource & 0xFFFF));
      return 1;
    case GRAPH_CHILD_MODE_RENDER_LIST_ADD:
      return render_list_add(vm, r, slot_index);
    case GRAPH_CHILD_MODE_RENDER_LIST_RUN:
      return render_list_run(vm, layer, replay);
    case GRAPH_CHILD_MODE_BOX_FILL:
      if (!sprite_of(vm, layer, &dst)) return 0;
      orv.OrvSpriteBoxFill(dst, r.lX, r.lY, r.lWidth, r.lHeight, static_cast<uint32_t>(r.lSrcX));
      return 1;
    case GRAPH_CHILD_MODE_CIRCLE_FILL:
      if (!sprite_of(vm, layer, &dst)) return 0;
      orv.OrvSpriteCircleFill(dst, r.lX, r.lY, r.lWidth, static_cast<uint32_t>(r.lHeight));
      return 1;
    case GRAPH_CHILD_MODE_WAVEFORM_WARP:
      if (!sprite_of(vm, layer, &dst) || !sprite_of(vm, r.dwSource, &src)) return 0;
      // lX is divided by 1000 and lSrcY by 10000 before the call; the other values pass unscaled.
      orv.OrvSpriteWaveformWarp(dst, src, static_cast<float>(r.lX) / 1000.0f,
                                static_cast<float>(r.lY), static_cast<float>(r.lSrcX),
                                static_cast<float>(r.lSrcY) / 10000.0f,
                                static_cast<float>(r.lWidth), r.lHeight);
      return 1;
    case GRAPH_CHILD_MODE_CHANNEL_COPY_EX: {
      if (!sprite_of(vm, layer, &dst) || !sprite_of(vm, r.dwSource, &src)) return 0;
      // The rectangle's right and bottom edges are derived from the width and height.
      const OrvRect rect{r.lX, r.lY, r.lX + r.lWidth, r.lY + r.lHeight};
      return orv.OrvChannelCopyEx(dst, &rect, as_int(r.dwDstChannel), src, r.lSrcX, r.lSrcY,
                                  as_int(r.dwSrcChannel), as_int(r.dwExMode))
                 ? 1
                 : 0;
    }
    case GRAPH_CHILD_MODE_CLEANING_ALPHA:
      return cleaning_alpha(vm, r);
    default:
      return 0;
  }
}

void graph_child_replay(VmContext& vm, uint32_t layer) {
  // A layer without kLayerChildren has nothing to replay.
  if (layer >= kLayers || !(layer_slots(vm)[layer].dwFlags & kLayerChildren)) return;
  for (uint32_t k = 0; k < kGraphChildSlots; ++k) {
    const GraphChild r = graph_child_get(layer_slots(vm)[layer], k);
    // Every slot runs in index order, empty ones included (mode 0 is rejected), and the results
    // are ignored, so one failed record does not stop the rest.
    graph_child_run(vm, layer, r, k, true);
  }
}

}  // namespace layers
