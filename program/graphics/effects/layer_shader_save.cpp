// The layer shader effects' block of save data, all u32: per node in use, newest first, its
// state; a running node (1) then its layer and kind, and for kind 0 or 1 its three start
// values. The end mark 0xFFFFFFFF closes the block (idle: the end mark alone). At most eight
// entries.
//
// A load takes the running entries again in the order stored; nodes that were releasing (2)
// are dropped. Layers from 64 up have no image after a load, so their effects do not return.
#include "engine/save_block/save_block.h"
#include "graphics/effects/layer_shader_pool.h"
#include "graphics/layers/image_record.h"

namespace save {

VELMORA_SAVE_BLOCK_DECLARE(layer_shader)
namespace {

using layers::FxEffectNode;

constexpr uint32_t kEndMark = 0xFFFFFFFFu;
constexpr uint32_t kMaxLayer = 127;

bool has_params(uint32_t kind) {
  return kind == layers::kShaderRaster || kind == layers::kShaderRadialBlur;
}

// One entry: the state word (or the end mark in its place), and for a running node its layer,
// kind and, when the kind takes them, its three start values.
template <class IO, class N>
void sync_entry(IO& io, N& n) {
  io.u32(n.dwState);
  if (n.dwState != layers::kShaderRunning) return;
  io.i32(n.nLayer);
  io.u32(n.dwKind);
  if (!has_params(n.dwKind)) return;
  for (auto& p : n.params) io.i32(p);
}

}  // namespace

void layer_shader_save_write(const engine::VmContext& vm, codec::ByteWriter& out) {
  const layers::ShaderEffectPool& pool = layers::shader_effect_pool(vm);
  for (uint32_t k = 0; k < pool.nInUse && k < layers::kShaderNodes; ++k) {
    sync_entry(out, pool.nodes[pool.order[k] % layers::kShaderNodes]);
  }
  out.u32(kEndMark);
}

bool layer_shader_save_check(codec::ByteReader& in, SaveCheck& check) {
  for (uint32_t n = 0;; ++n) {
    FxEffectNode node{};
    sync_entry(in, node);
    if (!check.whole(in, "shader effect")) return false;
    if (node.dwState == kEndMark) return true;
    if (n == layers::kShaderNodes) return check.fail("shader effect entries");
    if (!check.range(node.dwState, layers::kShaderRunning, layers::kShaderReleasing,
                     "shader effect state")) {
      return false;
    }
    if (node.dwState != layers::kShaderRunning) continue;
    if (!check.range(node.nLayer, 0, kMaxLayer, "shader effect layer") ||
        !check.range(node.dwKind, layers::kShaderRaster, layers::kShaderRadialBlur,
                     "shader effect kind")) {
      return false;
    }
  }
}

void layer_shader_save_read(engine::VmContext& vm, codec::ByteReader& in, const LoadMode&) {
  for (uint32_t n = 0; n <= layers::kShaderNodes && in.ok(); ++n) {
    FxEffectNode node{};
    sync_entry(in, node);
    if (node.dwState == kEndMark || !in.ok()) return;
    if (node.dwState != layers::kShaderRunning) continue;
    // Started as the script started it; a layer without its picture (64 and up) has none.
    if (node.nLayer >= 0 && static_cast<uint32_t>(node.nLayer) <= kMaxLayer) {
      layers::shader_effect_start(vm, static_cast<uint32_t>(node.nLayer), node.dwKind, node.params);
    }
  }
}

}  // namespace save
