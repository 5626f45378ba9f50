/*
 * Layer slots live in a shared array, layer_slots(vm), next to the face table, face_table(vm).
 * Release tears a slot down in a fixed order. It first waits for a pending async load with the
 * render lock briefly given up. Then it frees the transition sprites not yet handed to the
 * platform, either at once or by queuing a display op, along with the shader node, text items,
 * image and transition handle, and zeroes the slot last. Each frame, layers_frame_update drives
 * shakes, finishes completed transitions (releasing fading-out slots), and then makes linked
 * children follow their parents. The remaining functions show or hide face layers and answer
 * questions about priority, children, faces and slot indexes.
 */
#include "graphics/layers/layer_slots.h"

#include <cstring>

#include "engine/orv_api.h"
#include "engine/vm_services.h"
#include "graphics/effects/layer_shader_pool.h"
#include "graphics/layers/layer_state.h"
#include "graphics/layers/layer_text_items.h"
#include "platform/sleep.h"

namespace layers {
namespace {

// Zeroes a slot (the text-item list pointer is set again by the text items once they exist).
void slot_clear(engine::LayerSlot& slot) {
  // Must run after every release, because zeroing forgets the handles that would still need
  // freeing.
  std::memset(static_cast<void*>(&slot), 0, sizeof slot);
}

// Sprites that a queued transition holds but no commit has handed to the platform yet.
void release_unhanded(engine::VmContext& vm, engine::LayerSlot& slot, bool now) {
  // Only a queued transition can hold unhanded sprites. A handle equal to the image's own sprite
  // is skipped, because the image release frees that one.
  if (!slot.bTransQueued) return;
  const uint32_t owned = slot.lpImage ? slot.lpImage->hSprite : 0;
  for (uint32_t sprite : {slot.hTransOut, slot.hTransIn}) {
    if (!sprite || sprite == owned) continue;
    if (now) {
      orv.OrvSpriteRelease(orv.OrvRenderGetActive(), sprite);
    } else {
      engine::DisplayOp op{};
      op.dwId = 0x30005;
      op.args[0] = sprite;
      engine::display_op_push(vm, op);
    }
    // Clearing the field keeps a later release from freeing the same sprite twice.
    if (sprite == slot.hTransOut) slot.hTransOut = 0;
    if (sprite == slot.hTransIn) slot.hTransIn = 0;
  }
}

}  // namespace

int32_t layer_priority(const engine::VmContext& vm, uint32_t layer, int32_t priority_step,
                       int32_t face_offset) {
  // Each layer number lowers priority by 1 and each step raises it by 134. With base 0, face
  // offset 0, layer 3 and step 1, the result is 4999 - 3 + 134 = 5130.
  return 4999 + static_cast<int32_t>(machine(vm).run.dwSpritePriorityBase) - face_offset -
         static_cast<int32_t>(layer) + 134 * priority_step;
}

uint32_t layer_async_wait(engine::VmContext& vm, engine::LayerSlot& slot) {
  // Returns 0 at once when nothing is pending. The caller must hold the render lock, since the
  // loop leaves it and enters it again. The loop ends when the request clears, the image goes, the
  // wait reaches kAsyncWaitMs, or 2 x kAsyncWaitMs sleeps have passed.
  if (!(slot.dwFlags & kLayerAsyncLoad) || !slot.dwAsyncRequest) return 0;
  const uint32_t start = orv.OrvClockGetTime();
  uint32_t waited = 0;
  // Bounded by sleeps as well, so that a clock that stands still cannot hold the script.
  for (uint32_t sleeps = 0;
       slot.dwAsyncRequest && slot.lpImage && waited < kAsyncWaitMs && sleeps < 2 * kAsyncWaitMs;
       ++sleeps) {
    // The worker stores its result under the render lock: let it in while we sleep.
    orv.OrvRenderLockLeave();
    platform::sleep_ms(1);
    orv.OrvRenderLockEnter();
    // Unsigned subtraction keeps the elapsed time right across a clock wrap.
    waited = orv.OrvClockGetTime() - start;
  }
  (void)vm;
  return waited;
}

uint32_t layer_release(engine::VmContext& vm, engine::LayerSlot& slot) {
  layer_async_wait(vm, slot);
  if (slot.dwTransState == 1 && slot.lpImage && slot.hTransOut) {
    // A prepared fade-out: the outgoing sprite is the picture; it goes with the image.
    slot.lpImage->hSprite = slot.hTransOut;
  }
  // Deferred: the sprites go to the display queue instead of being released here.
  release_unhanded(vm, slot, false);
  shader_effect_node_release(vm, slot.lpEffectNode);
  // Text items are cleared only for a slot inside the array; for any other slot the index is -1.
  if (const int32_t n = layer_index_of(vm, &slot); n >= 0) {
    layer_text_items_clear(vm, static_cast<uint32_t>(n));
  }
  image_release(vm, slot.lpImage);
  if (slot.hTransition) orv.OrvSpriteReleaseTransitionHandle(slot.hTransition);
  slot_clear(slot);
  return 1;
}

uint32_t layer_release_now(engine::VmContext& vm, engine::LayerSlot& slot) {
  release_unhanded(vm, slot, true);
  shader_effect_node_release(vm, slot.lpEffectNode);
  if (const int32_t n = layer_index_of(vm, &slot); n >= 0) {
    layer_text_items_clear(vm, static_cast<uint32_t>(n));
  }
  image_release_now(vm, slot.lpImage);
  if (slot.hTransition) orv.OrvSpriteReleaseTransitionHandle(slot.hTransition);
  slot_clear(slot);
  return 1;
}

void layers_clear_all(engine::VmContext& vm) {
  for (engine::LayerSlot& slot : layer_slots(vm)) {
    slot.dwAsyncRequest = 0;  // a worker still running finds its request gone
    layer_release_now(vm, slot);
  }
  // Every face entry's bytes become 0xFF.
  std::memset(face_table(vm), 0xFF, sizeof face_table(vm));
}

void layers_frame_update(engine::VmContext& vm) {
  auto children = [&](engine::LayerSlot& slot, auto fn) {
    for (const auto& entry : slot.graphChild) {
      // Entries without the link bit, or naming a layer outside the array, are skipped.
      if (!(entry[0] & kChildLink) || entry[1] >= kLayers) continue;
      fn(layer_slots(vm)[entry[1]]);
    }
  };
  for (engine::LayerSlot& slot : layer_slots(vm)) {
    ImageRecord* image = slot.lpImage;
    if (!image) continue;
    if (slot.dwFlags & kLayerShake) {
      const uint32_t now = orv.OrvtimeGetTime();
      // 0xFFFFFFFF marks an endless shake. Otherwise the shake stops once the unsigned elapsed
      // time reaches its length, which also handles a wrapped clock, and the parent and its linked
      // children all have their shake words zeroed.
      if (slot.dwShakeLength != 0xFFFFFFFFu && now - slot.dwShakeStart >= slot.dwShakeLength) {
        slot.dwFlags &= ~kLayerShake;
        auto stop = [](engine::LayerSlot& s) {
          s.nShakeMode = s.nShakeAmplitude = 0;
          s.dwShakeLength = s.dwShakeStart = 0;
        };
        stop(slot);
        children(slot, stop);
      } else if (slot.nShakeAmplitude > 0) {
        const int32_t amp = slot.nShakeAmplitude;
        // For a non-negative random value and amplitude 10, the offset lies in -5..4. The offsets
        // add up on the parent frame, while children copy the parent's total on the shaken axes.
        auto draw = [&] { return orv.OrvRandomEx() % amp - (amp >> 1); };
        if (slot.nShakeMode == 0) image->frame.shakeY += draw();
        if (slot.nShakeMode == 1) image->frame.shakeX += draw();
        if (slot.nShakeMode == 2) {
          image->frame.shakeX += draw();
          image->frame.shakeY += draw();
        }
        children(slot, [&](engine::LayerSlot& child) {
          if (!child.lpImage) return;
          if (slot.nShakeMode == 1 || slot.nShakeMode == 2) {
            child.lpImage->frame.shakeX = image->frame.shakeX;
          }
          if (slot.nShakeMode == 0 || slot.nShakeMode == 2) {
            child.lpImage->frame.shakeY = image->frame.shakeY;
          }
        });
      }
    }
    // When the platform reports state 2, the handle is cancelled. A fading-out slot is then
    // released entirely, and continue skips it because it is now empty. Any other slot just goes
    // back to state 0.
    if (slot.hTransition && orv.OrvSpriteGetTransitionState(slot.hTransition) == 2) {
      orv.OrvSpriteCancelTransition(slot.hTransition);
      if (slot.dwTransState == 1) {
        image->hSprite = 0;  // the platform owned it and has released it
        layer_release_now(vm, slot);
        continue;
      }
      slot.dwTransState = 0;
    }
  }
  // Runs after every shake and transition is handled, so children follow their parent's final
  // frame state. Only parents 0-63 are visited.
  for (uint32_t n = 0; n < 64; ++n) {
    engine::LayerSlot& parent = layer_slots(vm)[n];
    if (!parent.lpImage || !(parent.dwFlags & kLayerChildren)) continue;
    children(parent, [&](engine::LayerSlot& child) {
      if (child.lpImage && child.lpImage != parent.lpImage) {
        image_follow_transform(*child.lpImage, *parent.lpImage);
      }
    });
  }
}

uint32_t layer_transition_handle(engine::LayerSlot& slot) {
  // Created on first use and reused until a release frees it.
  if (!slot.hTransition) slot.hTransition = orv.OrvSpriteCreateTransitionHandle();
  return slot.hTransition;
}

uint32_t layer_transition_cancel(engine::VmContext& vm, engine::LayerSlot& slot) {
  if (!slot.dwTransState) return 1;
  // A failed cancel returns 0 and leaves the transition state as it was.
  if (!orv.OrvSpriteCancelTransition(slot.hTransition)) return 0;
  if (slot.dwTransState == 1) {
    // The image's sprite is dropped before the release, so image_release_now is not handed it.
    if (slot.lpImage) slot.lpImage->hSprite = 0;
    layer_release_now(vm, slot);
  }
  slot.dwTransState = 0;
  return 1;
}

void face_view_ctrl(engine::VmContext& vm, int32_t show) {
  for (const engine::FaceEntry& f : face_table(vm)) {
    if (f.dwLayer >= kLayers || !layer_slots(vm)[f.dwLayer].lpImage) continue;
    const engine::LayerSlot& slot = layer_slots(vm)[f.dwLayer];
    // During a transition, the outgoing sprite is shown or hidden along with the picture.
    if (slot.dwTransState && slot.hTransOut) orv.OrvSpriteViewCtrl(slot.hTransOut, show);
    orv.OrvSpriteViewCtrl(slot.lpImage->hSprite, show);
  }
}

uint32_t layer_image_is_child(const engine::VmContext& vm, const ImageRecord* image) {
  if (!image) return 0;
  for (uint32_t n = 0; n < 64; ++n) {
    const engine::LayerSlot& parent = layer_slots(vm)[n];
    if (!parent.lpImage || !(parent.dwFlags & kLayerChildren)) continue;
    // Only parents that are in layers 0-63 and have the children flag are searched. Any linked
    // entry whose target holds this image counts as a match.
    for (const auto& entry : parent.graphChild) {
      if ((entry[0] & kChildLink) && entry[1] < kLayers &&
          layer_slots(vm)[entry[1]].lpImage == image) {
        return 1;
      }
    }
  }
  return 0;
}

uint32_t is_face_layer(const engine::VmContext& vm, uint32_t layer) {
  if (layer == kNoFaceLayer) return 0;
  for (const engine::FaceEntry& f : face_table(vm)) {
    if (f.dwLayer == layer) return 1;
  }
  return 0;
}

int32_t layer_index_of(const engine::VmContext& vm, const engine::LayerSlot* slot) {
  // A pointer outside the slot array gives -1. Otherwise the result is its index.
  if (slot < layer_slots(vm) || slot >= layer_slots(vm) + kLayers) return -1;
  return static_cast<int32_t>(slot - layer_slots(vm));
}

}  // namespace layers
