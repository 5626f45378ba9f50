// The layers' records in the game's record: the 128 script layers (layer_slots.h says how they
// are used), the face table of the text window's faces and the layers' own record (LayerWork):
// the image table, the shader effects, the drawn text lines, the animation player and the
// particle effects. Valid when zero-filled and built; nothing resets LayerWork as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/animations/anim_state.h"
#include "graphics/effects/layer_shader_state.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_text_items.h"
#include "graphics/particles/particle_state.h"
#include "shared/zeroed_allocator.h"

namespace engine {

struct VmContext;

// A script layer: its image record, what belongs to the layer rather than the image, and its
// queued or running transition.
struct LayerSlot {
  layers::ImageRecord* lpImage;  // record 16 + n of the image table; null: empty layer
  void* lpEffectNode;            // layer shader effect
  int32_t nUserValue;
  uint32_t dwFlags;       // bits 1-13 filters, 0x40000 children, 0x200000 shake,
                          // 0x400000 movie, 0x800000 async load, 0x1000000 locked
  uint32_t dwTransState;  // 0 none, 1 fade-out, 2 cross-fade
  uint32_t bTransQueued;  // a transition waits for the next commit
  uint32_t hTransition;   // platform transition handle, 0 until first use
  uint32_t hTransIn;      // incoming sprite of the queued transition
  uint32_t hTransOut;     // outgoing sprite (the kept source)
  int32_t nTransKind;
  int32_t nTransTime;       // ms
  int32_t nShakeMode;       // 0 vertical, 1 horizontal, 2 both
  int32_t nShakeAmplitude;  // pixels
  uint32_t dwShakeLength;   // ms, 0xFFFFFFFF endless
  uint32_t dwShakeStart;    // frame time stamp
  int32_t nMovieLoop;
  uint32_t graphChild[8][20];  // recorded image operations and child links (80 bytes each)
  void* lpTagText;             // the layer's text items
  uint32_t dwAsyncRequest;     // the asynchronous load this slot waits for, 0 none
};

// A face layer bound to the text window; all words 0xFFFFFFFF when unused.
struct FaceEntry {
  uint32_t dwLayer;         // 0xFFFFFFFF none
  int32_t nPriorityOffset;  // -134 x priority step
  int32_t x, y;
};

// The layers' own words beside the slots.
struct LayerWork {
  uint32_t dwAsyncSerial;  // the last asynchronous load request number handed out
  // Rotations go to the sprites as floats when the renderer takes them (set at machine start).
  bool bFloatRotation;
  // Every image record of the game (image_record.h says how the table is split), made on
  // first use by image_table(vm) from zeroed pages; empty until then.
  std::vector<layers::ImageRecord, ZeroedAllocator<layers::ImageRecord>> images;
  // The layer shader effects that run (graphics/effects/layer_shader_pool.h).
  layers::ShaderEffectPool shaderEffects;
  // The text lines drawn into each layer's picture (layer_text_items.h).
  std::vector<layers::TagText> textItems[128];
  // The animation player's slots (graphics/animations/anim_player.h).
  animations::AnimWork anims;
  // The particle effects drawn into layer pictures (graphics/particles/particles.h).
  particles::ParticleWork particles;
  // Each layer's pixels locked by lock_pixel (pixel_commands), for the pixel reads and writes.
  struct LockedPixels {
    uint32_t sprite;  // 0: the layer is not locked
    uint8_t* bytes;
    size_t size;
  } locked[128];
};

using LayerSlotTable = LayerSlot[128];
using FaceTable = FaceEntry[8];

LayerSlotTable& layer_slots(VmContext& vm);
const LayerSlotTable& layer_slots(const VmContext& vm);
FaceTable& face_table(VmContext& vm);
const FaceTable& face_table(const VmContext& vm);
LayerWork& layer_work(VmContext& vm);
const LayerWork& layer_work(const VmContext& vm);

}  // namespace engine
