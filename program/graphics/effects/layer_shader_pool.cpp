/*
 * Keeps a pool of eight effect nodes, each tying a layer to one platform shader effect and its
 * start values. shader_effect_start first sweeps out nodes whose platform effect has ended, then
 * takes a free node and lists it first. It then points the layer slot at the node and hands the
 * effect to the platform through the address of the layer image's sprite id. order[0..nInUse)
 * holds node indices newest first. drop keeps that list and the layer slots consistent with the
 * nodes, and reset zeroes both.
 */
#include "graphics/effects/layer_shader_pool.h"

#include <cstring>

#include "engine/orv_api.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_state.h"

namespace layers {
namespace {

// Given to OrvReleaseFxEffect for a layer sprite, in the place where the full-screen raster passes
// its own flag.
constexpr uint32_t kPerSprite = 0x0FFFFFFF;

void unlink(ShaderEffectPool& pool, uint32_t index) {
  // Finds index in order, then shifts the later entries down one: order {5,2,7} with nInUse 3,
  // unlinking 2, gives {5,7} with nInUse 2. An unlisted index changes nothing.
  uint32_t k = 0;
  while (k < pool.nInUse && pool.order[k] != index) ++k;
  if (k == pool.nInUse) return;
  for (; k + 1 < pool.nInUse; ++k) pool.order[k] = pool.order[k + 1];
  --pool.nInUse;
}

void drop(engine::VmContext& vm, FxEffectNode& node) {
  ShaderEffectPool& pool = shader_effect_pool(vm);
  // The node must lie inside pool.nodes for this difference to be a valid index.
  const uint32_t index = static_cast<uint32_t>(&node - pool.nodes);
  // The slot is cleared only if it still points here, since a newer node started on the same layer
  // may have replaced this one.
  if (node.nLayer >= 0 && node.nLayer < 128 && layer_slots(vm)[node.nLayer].lpEffectNode == &node) {
    layer_slots(vm)[node.nLayer].lpEffectNode = nullptr;
  }
  unlink(pool, index);
  // A zeroed node has dwState 0, kShaderFree, so take can reuse it.
  node = FxEffectNode{};
}

// Values given to the platform in hundredths, counted as unsigned.
float hundredths(int32_t v) {
  // 150 becomes 1.5f.
  return static_cast<float>(static_cast<uint32_t>(v)) * 0.01f;
}

}  // namespace

ShaderEffectPool& shader_effect_pool(engine::VmContext& vm) {
  return engine::layer_work(vm).shaderEffects;
}
const ShaderEffectPool& shader_effect_pool(const engine::VmContext& vm) {
  return engine::layer_work(vm).shaderEffects;
}

FxEffectNode* shader_effect_node_take(engine::VmContext& vm, int32_t layer, uint32_t kind,
                                      const int32_t (&params)[3]) {
  ShaderEffectPool& pool = shader_effect_pool(vm);
  for (uint32_t i = 0; i < kShaderNodes; ++i) {
    FxEffectNode& node = pool.nodes[i];
    if (node.dwState != kShaderFree) continue;
    node = FxEffectNode{layer, kShaderRunning, kind, {params[0], params[1], params[2]}};
    // Shifts every listed index up one to free order[0]; this stays in bounds while nInUse counts
    // the non-free nodes, which is below eight whenever a free node exists.
    for (uint32_t k = pool.nInUse; k > 0; --k) pool.order[k] = pool.order[k - 1];
    pool.order[0] = i;
    ++pool.nInUse;
    return &node;
  }
  return nullptr;
}

void shader_effect_sweep(engine::VmContext& vm) {
  for (FxEffectNode& node : shader_effect_pool(vm).nodes) {
    if (node.dwState != kShaderReleasing) continue;
    const ImageRecord* image = image_record_at(vm, node.nLayer + 16);
    const uint32_t sprite = image ? image->hSprite : 0;
    // A platform state of 0 means the blend-out has ended; without an image, sprite 0 is asked.
    if (orv.OrvSpriteGetFxEffectState(sprite) == 0) drop(vm, node);
  }
}

void shader_effect_start(engine::VmContext& vm, uint32_t layer, uint32_t kind,
                         const int32_t (&params)[3]) {
  if (layer >= 128 || !layer_slots(vm)[layer].lpImage) return;
  // Sweeping first frees ended nodes so a full pool can still take the new one.
  shader_effect_sweep(vm);
  FxEffectNode* node = shader_effect_node_take(vm, static_cast<int32_t>(layer), kind, params);
  if (!node) return;
  layer_slots(vm)[layer].lpEffectNode = node;
  const int32_t a = params[0], b = params[1], c = params[2];
  uint32_t block[3];
  uint32_t duration = 0;
  // Raster gets {c as an integer, a/100, b/100} and duration c: a=200, b=50, c=1000 gives {1000,
  // 2.0f, 0.5f} and 1000; other kinds get {c/100, a/100, b/100} and duration 0.
  if (kind == kShaderRaster) {
    block[0] = static_cast<uint32_t>(c);
    const float fa = hundredths(a), fb = hundredths(b);
    std::memcpy(&block[1], &fa, 4);
    std::memcpy(&block[2], &fb, 4);
    duration = static_cast<uint32_t>(c);
  } else {
    const float f[3] = {hundredths(c), hundredths(a), hundredths(b)};
    std::memcpy(block, f, sizeof block);
  }
  orv.OrvSetFxEffect(&layer_slots(vm)[layer].lpImage->hSprite, kind, 1, duration, block);
}

void shader_effect_node_release(engine::VmContext& vm, void* p) {
  if (!p) return;
  auto* node = static_cast<FxEffectNode*>(p);
  const ShaderEffectPool& pool = shader_effect_pool(vm);
  // Pointers outside the node array are ignored, so drop's index arithmetic stays in range.
  if (node < pool.nodes || node >= pool.nodes + kShaderNodes) return;
  // The node is dropped whether or not the layer still has an image to end the effect on.
  if (node->nLayer >= 0 && node->nLayer < 128 && layer_slots(vm)[node->nLayer].lpImage) {
    orv.OrvReleaseFxEffect(&layer_slots(vm)[node->nLayer].lpImage->hSprite, kPerSprite);
  }
  drop(vm, *node);
}

void shader_effect_pool_reset(engine::VmContext& vm) {
  shader_effect_pool(vm) = ShaderEffectPool{};
  // No slot may keep pointing into the zeroed pool.
  for (engine::LayerSlot& slot : layer_slots(vm)) slot.lpEffectNode = nullptr;
}

}  // namespace layers
