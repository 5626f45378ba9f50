// The pool of layer shader effects as the game's layer record holds it (LayerWork,
// graphics/layers/layer_state.h): eight nodes, each naming the layer that runs a platform
// shader effect with its start values, and the order of the nodes in use. Plain and valid when
// zero; layer_shader_pool.h is its manual.
#pragma once

#include <cstdint>

namespace layers {

constexpr uint32_t kShaderNodes = 8;
constexpr uint32_t kShaderFree = 0;
constexpr uint32_t kShaderRunning = 1;
constexpr uint32_t kShaderReleasing = 2;
constexpr uint32_t kShaderRaster = 0;
constexpr uint32_t kShaderRadialBlur = 1;

struct FxEffectNode {
  int32_t nLayer;     // 0-127
  uint32_t dwState;   // kShader{Free,Running,Releasing}
  uint32_t dwKind;    // kShaderRaster or kShaderRadialBlur
  int32_t params[3];  // a, b, c as the start command popped them
};

struct ShaderEffectPool {
  uint32_t bWaiting;  // an fx_effect_wait is in progress
  int32_t nWaitLayer;
  FxEffectNode nodes[kShaderNodes];
  uint32_t order[kShaderNodes];  // node indices in use, newest first
  uint32_t nInUse;
};

}  // namespace layers
