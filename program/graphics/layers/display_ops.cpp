/*
 * Applies the display requests waiting in the queue and implements the run, run_no_wait and
 * run_stack commands. display_ops_commit pops each request and apply dispatches it by kind to
 * showing a layer, starting a layer transition, releasing or toggling a sprite, starting an
 * animation, or the button subsystem. cmd_run commits and then starts the screen transition, while
 * run_no_wait commits with bRunNoWait set so layer transitions keep their own times. run_stack
 * with a nonzero argument opens a batch in which run and run_no_wait only record themselves in
 * dwRunStack. Closing the batch performs whichever was recorded last.
 */
#include "graphics/layers/display_ops.h"

#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/animations/anim_player.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"
#include "graphics/layers/run_command_list.h"

namespace layers {
namespace {

// The message prefix logged before the request's name and layer number.
constexpr const char* kGoneLayer =
    "run error : \x8A\xF9\x82\xC9\x8F\xC1\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83\x43\x83\x84\x81"
    "\x5B\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xC4\x82\xA2\x82"
    "\xDC\x82\xB7\x81\x42";

// The batch of run_stack: [0] open, [1] pending kind (1 run, 2 run_no_wait), [2..4] the
// recorded effect, time and skippable flag of a run.
uint32_t& batch_open(engine::VmContext& vm) {
  return machine(vm).run.dwRunStack[0];
}
uint32_t& pending_kind(engine::VmContext& vm) {
  return machine(vm).run.dwRunStack[1];
}

// A layer emptied between its request and the commit: the error names the layer and the line
// of dialogue the script was at.
void report_gone_layer(engine::VmContext& vm, const char* what, uint32_t layer) {
  // Logs the prefix, the request name and the layer, then has the text subsystem report the
  // current dialogue line.
  engine::vm_log(engine::kLogMain, "%s%s = %d", kGoneLayer, what, static_cast<int32_t>(layer));
  engine::neighbour_run(engine::neighbours.text.text_line_report, vm);
}

void show_layer(engine::VmContext& vm, const engine::DisplayOp& op) {
  // An out-of-range or empty layer is reported and nothing is shown.
  if (op.args[0] >= kLayers || !layer_slots(vm)[op.args[0]].lpImage) {
    report_gone_layer(vm, "drawlayer", op.args[0]);
    return;
  }
  const ImageRecord& image = *layer_slots(vm)[op.args[0]].lpImage;
  // A face belongs to the text window and appears only with it.
  const bool visible = op.dwId != kOpShowFace ||
                       engine::neighbour_ask(engine::neighbours.text.text_window_visible, vm, true);
  orv.OrvSpriteViewCtrl(image.hSprite, visible ? 1 : 0);
  // The animation starts whether or not a face was hidden.
  animations::AdvAnimStart(vm, image.dwAnimeNo);
}

void start_layer_transition(engine::VmContext& vm, const engine::DisplayOp& op) {
  engine::Machine& m = machine(vm);
  // An out-of-range layer is ignored silently, unlike in show_layer.
  if (op.args[0] >= kLayers) return;
  engine::LayerSlot& slot = layer_slots(vm)[op.args[0]];
  // A slot with no transition state returns here and keeps its queued flag and handles.
  if (!slot.dwTransState) return;
  if (!slot.lpImage) {
    report_gone_layer(vm, "tran layer", op.args[0]);
  } else {
    // Only kOpTransition makes the sprite visible and starts its animation; kOpClsTransition
    // starts the transition on the sprite as it is.
    if (op.dwId == kOpTransition) {
      orv.OrvSpriteViewCtrl(slot.lpImage->hSprite, 1);
      animations::AdvAnimStart(vm, slot.lpImage->dwAnimeNo);
    }
    // Under a plain run the layer's transition gets duration 0 and its stored time is zeroed; only
    // run_no_wait plays the slot's own transition time.
    if (!m.run.bRunNoWait) slot.nTransTime = 0;
    const uint32_t duration = m.run.bRunNoWait ? static_cast<uint32_t>(slot.nTransTime) : 0;
    orv.OrvSpriteSetTransition(orv.OrvRenderGetActive(), slot.hTransIn, slot.hTransOut,
                               slot.nTransKind, orv.OrvtimeGetTime(), duration,
                               layer_transition_handle(slot));
  }
  // Cleared even when the layer was reported gone, so the same transition is not started twice.
  slot.bTransQueued = 0;
  slot.hTransIn = 0;
  slot.hTransOut = 0;
}

void apply(engine::VmContext& vm, const engine::DisplayOp& op) {
  switch (op.dwId) {
    case kOpShowSet:
    case kOpShowSetEx:
    case kOpShowFace:
    case kOpShowText:
    case kOpShowDraw:
    case 0xa0005:
    case 0xa0006:
    case 0xa000d:
    case 0xa000e:
    case 0xa0010:
      show_layer(vm, op);
      break;
    case kOpReleaseSprite:
      if (op.args[0]) orv.OrvSpriteRelease(orv.OrvRenderGetActive(), op.args[0]);
      break;
    case kOpViewOn:
    case kOpViewOff:
      orv.OrvSpriteViewCtrl(op.args[0], static_cast<int32_t>(op.args[1]));
      break;
    case kOpClsTransition:
    case kOpTransition:
      start_layer_transition(vm, op);
      break;
    case kOpAnimStart:
      // Starts only when the slot's generation still equals the one recorded at queue time.
      if (animations::anim_generation(vm, op.args[0]) == op.args[1]) {
        animations::AdvAnimStart(vm, op.args[0]);
      }
      break;
    default:
      // The buttons' own requests go to the button subsystem; other kinds are dropped.
      if ((op.dwId >> 16) == 0x8 && engine::neighbours.interaction.button_display_op) {
        engine::neighbours.interaction.button_display_op(vm, op.dwId, op.args);
      }
      break;
  }
}

// A commit under a screen transition: the run itself or the closing run_stack.
void start_screen_transition(engine::VmContext& vm, int32_t effect, int32_t time, int32_t skippable,
                             bool stacked) {
  // While skipping, no effect is played, but the script still yields.
  if (engine::get_skip_state(vm)) {
    engine::vm_log(engine::kLogHistory, stacked ? "run_stack[1][skip]" : "run  skip");
  } else {
    button_run_words(vm).dwWaitStart = orv.OrvtimeGetTime();
    button_run_words(vm).dwInvalidTime = 100;
    orv.OrvEffectEx(effect, time, skippable, 0);
    if (stacked) {
      engine::vm_log(engine::kLogHistory, "run_stack[1][%d][%d][%d]", effect, time, skippable);
    } else {
      engine::vm_log(engine::kLogHistory, "run  %d, %d", effect, time);
    }
  }
  machine(vm).runner.bYield = 1;
}

uint32_t cmd_run(engine::VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t effect = engine::vm_pop(vm);
  const uint32_t time = engine::vm_pop(vm);
  const uint32_t skippable = engine::vm_pop(vm);
  // Effects above 100 are logged and rejected with 0 after all three operands are popped.
  if (effect > 100) {
    engine::vm_log(engine::kLogMain,
                   "run error : \x94\xCD\x88\xCD\x8A\x4F\x82\xCC\x92\x6C\x82\xF0\x8E\x77\x92\xE8"
                   "\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42no = %d",
                   static_cast<int32_t>(effect));
    return 0;
  }
  orv.OrvUpdateTime();
  // Inside an open batch the run is only recorded. A later run_no_wait in the same batch
  // overwrites the kind with 2, and the recorded effect is then never played.
  if (batch_open(vm)) {
    m.run.dwRunStack[2] = effect;
    m.run.dwRunStack[3] = time;
    m.run.dwRunStack[4] = skippable;
    pending_kind(vm) = 1;
    return 1;
  }
  display_ops_commit(vm);
  start_screen_transition(vm, static_cast<int32_t>(effect), static_cast<int32_t>(time),
                          static_cast<int32_t>(skippable), false);
  return 1;
}

uint32_t cmd_run_no_wait(engine::VmContext& vm) {
  if (batch_open(vm)) {
    pending_kind(vm) = 2;
    return 1;
  }
  // Set before the commit so start_layer_transition keeps per-layer times; the commit clears it
  // again.
  machine(vm).run.bRunNoWait = 1;
  engine::vm_log(engine::kLogHistory, "run_no_wait");
  display_ops_commit(vm);
  return 1;
}

uint32_t cmd_run_stack(engine::VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t open = engine::vm_pop(vm);
  // Any nonzero operand opens the batch. Reopening resets the pending kind, dropping anything
  // already recorded.
  if (open) {
    batch_open(vm) = 1;
    pending_kind(vm) = 0;
    return 1;
  }
  batch_open(vm) = 0;
  const uint32_t kind = pending_kind(vm);
  // With nothing recorded (kind 0) the batch closes without committing, so queued requests wait
  // for a later commit.
  if (kind == 2) {
    m.run.bRunNoWait = 1;
    engine::vm_log(engine::kLogHistory, "run_stack[2]");
    display_ops_commit(vm);
  } else if (kind == 1) {
    display_ops_commit(vm);
    start_screen_transition(vm, static_cast<int32_t>(m.run.dwRunStack[2]),
                            static_cast<int32_t>(m.run.dwRunStack[3]),
                            static_cast<int32_t>(m.run.dwRunStack[4]), true);
  }
  pending_kind(vm) = 0;
  return 1;
}

constexpr engine::CommandEntry kRunEntries[] = {RUN_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const engine::CommandList run_commands = engine::command_list(kRunEntries);

uint32_t display_op_queue(engine::VmContext& vm, uint32_t kind, uint32_t a1, uint32_t a2) {
  // Zero-initialised, so a request's unused arguments read as 0.
  engine::DisplayOp op{};
  op.dwId = kind;
  op.args[0] = a1;
  op.args[1] = a2;
  return engine::display_op_push(vm, op);
}

uint32_t display_op_queue_anim_start(engine::VmContext& vm, uint32_t no) {
  // Records the slot's current generation as the second argument for the check in apply.
  return display_op_queue(vm, kOpAnimStart, no, animations::anim_generation(vm, no));
}

void display_ops_commit(engine::VmContext& vm) {
  engine::DisplayOp op;
  while (engine::display_op_pop(vm, &op)) apply(vm, op);
  // Both flags are cleared even when the queue was empty.
  text_wait_words(vm).bAdvanceRequest = 0;
  machine(vm).run.bRunNoWait = 0;
}

}  // namespace layers
