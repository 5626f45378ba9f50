/*
 * Registers this module's layer command groups with the engine's command tables, then points the
 * engine's layer service hooks at this module's functions. After that the engine reaches commit,
 * clear, per-frame update, image application, history skip and shader-pool reset only through
 * those hooks. The start hook runs a local helper that picks the rotation mode from the platform's
 * 3D query.
 */
#include "graphics/layers/layers_attach.h"

#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "graphics/actions/action_reset.h"
#include "graphics/effects/layer_shader_pool.h"
#include "graphics/layers/display_ops.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_commands.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"

namespace layers {
namespace {

// Rotations reach the sprites as floats when the renderer takes them.
void rotation_mode_set(engine::VmContext& vm) {
  // Float rotation is on only when the platform offers Orv3DIs and it returns nonzero; the null
  // test keeps an absent platform function from being called.
  engine::layer_work(vm).bFloatRotation = orv.Orv3DIs && orv.Orv3DIs() != 0;
}

}  // namespace

void layers_attach() {
  engine::command_list_install(layer_commands);
  engine::command_list_install(layer_attr_commands);
  engine::command_list_install(image_op_commands);
  engine::command_list_install(layer_transition_commands);
  engine::command_list_install(pixel_commands);
  engine::command_list_install(layer_effect_commands);
  engine::command_list_install(image_file_commands);
  engine::command_list_install(layer_shader_commands);
  engine::command_list_install(layer_text_commands);
  engine::command_list_install(run_commands);
  engine::LayerServices& l = engine::neighbours.layers;
  l.display_ops_commit = display_ops_commit;
  l.layers_clear_all = layers_clear_all;
  l.layers_frame_update = layers_frame_update;
  l.image_action_blocks_clear = images_frame_deltas_clear;
  l.images_apply_all = images_apply_all;
  l.history_skip_cover_image = history_skip_cover_image;
  // Filled only while still empty, so a hook already installed elsewhere keeps its function.
  if (!l.action_uninit_all) l.action_uninit_all = engine::action_system_clear;
  l.layer_shader_pool_clear = shader_effect_pool_reset;
  l.layers_start = rotation_mode_set;
}

}  // namespace layers
