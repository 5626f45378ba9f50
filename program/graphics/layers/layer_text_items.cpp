/*
 * Holds one list of drawn text lines per layer in LayerWork and draws a layer's list again onto
 * its sprite. Redraw sets the platform font to each item's recorded state and restores the
 * previous font after that item, so the script's current font is the same afterwards.
 */
#include "graphics/layers/layer_text_items.h"

#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"

namespace layers {

std::vector<TagText>& layer_text_items(engine::VmContext& vm, uint32_t layer) {
  // A number past 127 falls back to layer 0's list; for example, 200 returns list 0.
  return engine::layer_work(vm).textItems[layer < kLayers ? layer : 0];
}
const std::vector<TagText>& layer_text_items(const engine::VmContext& vm, uint32_t layer) {
  return engine::layer_work(vm).textItems[layer < kLayers ? layer : 0];
}

void layer_text_items_clear(engine::VmContext& vm, uint32_t layer) {
  // Swapping with an empty vector frees the list's storage, not only its items.
  if (layer < kLayers) std::vector<TagText>().swap(engine::layer_work(vm).textItems[layer]);
}

void layer_text_items_redraw(engine::VmContext& vm, uint32_t layer) {
  if (layer >= kLayers) return;
  const ImageRecord* image = layer_slots(vm)[layer].lpImage;
  for (const TagText& item : engine::layer_work(vm).textItems[layer]) {
    // Checked per item, so a missing sprite logs once for each stored line.
    if (!image || !image->hSprite) {
      engine::vm_log(engine::kLogMain, "error hSprite or lpImage = nullptr");
      continue;
    }
    const int32_t type = orv.OrvFontGetType(), effect = orv.OrvFontGetEffect();
    const int32_t size = orv.OrvFontGetFontSize();
    int32_t colour = 0, colour2 = 0;
    orv.OrvFontGetColor(&colour, &colour2);
    orv.OrvFontSetType(static_cast<int32_t>(item.fontType));
    orv.OrvFontSetEffect(static_cast<int32_t>(item.fontEffect & 0xFFFF));
    orv.OrvFontSetFontSize(static_cast<int32_t>(item.fontSize & 0xFFFF));
    orv.OrvFontSetColor(item.colour, item.colour2);
    orv.OrvSpriteCreateTextEx(image->hSprite, item.text.c_str(), item.x, item.y, 0xFFFFFFFFu);
    orv.OrvFontSetType(type);
    orv.OrvFontSetEffect(effect);
    orv.OrvFontSetFontSize(size);
    orv.OrvFontSetColor(static_cast<uint32_t>(colour), static_cast<uint32_t>(colour2));
  }
}

}  // namespace layers
