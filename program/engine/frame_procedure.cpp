/*
 * Runs one frame of the game. game_frame handles window-mode requests and pending script messages,
 * then calls script_update and the per-frame housekeeping in a fixed order. script_update decides
 * which script flow runs this frame and records it in script_thread_id: 0 for the main script and
 * text window, 1 for the script thread, 2 for a button event and 3 for a system-button event.
 * Screen-effect jobs run before any script and can end the script part of the frame early.
 */
#include "engine/frame_procedure.h"

#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/system_settings.h"
#include "engine/thread_commands.h"
#include "engine/vm_services.h"

namespace engine {
namespace {

constexpr uint32_t kWindowModeRequest = 8;  // window event word: toggle window mode
constexpr uint32_t kJobShake = 1u << 0;
constexpr uint32_t kJobFlush = 1u << 1;
constexpr uint32_t kJobSnow = 1u << 2;
constexpr uint32_t kJobPetals = 1u << 3;
constexpr uint32_t kJobRaster = 1u << 4;

// An event reaction replaces the main script's slice: the click starts with a fresh latch.
void run_event(VmContext& vm, uint32_t flow) {
  // The latch and both end-of-text words are reset before the flow id is stored and the script
  // runs.
  advance_latch(vm) = AdvanceLatch{0, 0, 1};
  text_wait_words(vm).bEndOfText[0] = 0;
  text_wait_words(vm).bEndOfText[1] = 0;
  script_thread_id(vm).store(flow);
  script_run(vm);
}

// Returns true when the flush colour sprite expired: the rest of the script waits for the next
// frame then.
bool screen_effect_jobs(VmContext& vm) {
  EffectJobs& fx = effect_jobs(vm);
  const LayerServices& layers = neighbours.layers;
  // Walks all 32 bits in bit order; only the five known jobs are handled, and any other set bit is
  // left as it is.
  for (uint32_t bit = 0; bit < 32; ++bit) {
    const uint32_t job = 1u << bit;
    if (!(fx.dwActiveJobs & job)) continue;
    switch (job) {
      case kJobShake:
        // A true answer from an update means the effect finished, and its bit is cleared.
        if (neighbour_ask(layers.effect_shake_update, vm, true)) fx.dwActiveJobs &= ~job;
        break;
      case kJobFlush:
        // A length of 0 expires at the first frame that checks it.
        if (orv.OrvClockGetTime() - fx.dwFlushStart >= fx.dwFlushLength) {
          if (fx.dwFlushSprite) orv.OrvSpriteRelease(machine(vm).hRender, fx.dwFlushSprite);
          fx.dwFlushSprite = 0;
          fx.dwFlushWord2 = 0;
          fx.dwFlushStart = 0;
          fx.dwFlushLength = 0;
          // effect_stop may have given the point back already; the top one is not ours then.
          if (fx.dwSyncBits & 2u) script_point_pop(vm);
          fx.dwSyncBits &= ~2u;
          fx.dwActiveJobs &= ~job;
          // Returning here skips the higher-bit jobs for this frame, which are snow, petals and
          // raster.
          return true;
        }
        break;
      case kJobSnow:
        if (neighbour_ask(layers.effect_snow_update, vm, true)) fx.dwActiveJobs &= ~job;
        break;
      case kJobPetals:
        if (neighbour_ask(layers.effect_sakura_update, vm, true)) fx.dwActiveJobs &= ~job;
        break;
      case kJobRaster:
        if (neighbour_ask(layers.effect_raster_update, vm, true)) fx.dwActiveJobs &= ~job;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

void script_update(VmContext& vm) {
  Machine& m = machine(vm);
  ScriptRunner& r = m.runner;
  const Neighbours& n = neighbours;
  // A pending asynchronous step replaces the whole script part of the frame.
  if (AsyncStep step = m.pendingAsyncStep.load()) {
    step(vm);
    return;
  }
  // While the work-thread runner owns the script, nothing here runs.
  if (r.bAsync.load()) return;
  script_thread_id(vm).store(0);
  if (screen_effect_jobs(vm)) return;

  if (neighbour_ask(n.layers.action_sync_run, vm, false)) {
    // Only events run beside a synchronous action list; the main script waits for its end.
    const bool transition = neighbour_ask(n.transitions.screen_transition_running, vm, false);
    // During a transition or a skip run even the events wait.
    if (transition || button_run_words(vm).bRunSkip) return;
    if (neighbour_ask(n.interaction.btn_update, vm, false)) {
      run_event(vm, 2);
    } else if (neighbour_ask(n.interaction.system_btn_update, vm, false)) {
      run_event(vm, 3);
    } else {
      script_thread_id(vm).store(0);
      neighbour_run(n.text.text_update, vm);
    }
    return;
  }
  if (neighbour_ask(n.transitions.screen_transition_running, vm, false)) return;

  ButtonRunWords& b = button_run_words(vm);
  // The button-invalid time ends once that much time has passed since the wait started; until then
  // it is checked again each frame.
  if (b.dwInvalidTime && orv.OrvClockGetTime() - b.dwWaitStart >= b.dwInvalidTime) {
    b.dwInvalidTime = 0;
  }

  ScriptThreadRecord& t = m.thread;
  if (t.bExists && t.bEnabled) {
    if (t.nRunning == 0) {
      // A new call; an open one (count 1) goes on where its last slice stopped.
      data_entry_push(vm, kChannelReturns, r.dwPc, 3);
      r.dwPc = r.dwBase + t.dwStart;
      ++t.nRunning;
    }
    script_thread_id(vm).store(1);
    if (!script_run(vm)) return;  // handed to the work thread
  }

  // While bRunSkip is set, events are not checked and the main script runs.
  if (!button_run_words(vm).bRunSkip) {
    if (neighbour_ask(n.interaction.btn_update, vm, false)) {
      run_event(vm, 2);
      return;
    }
    if (neighbour_ask(n.interaction.system_btn_update, vm, false)) {
      run_event(vm, 3);
      return;
    }
  }
  script_thread_id(vm).store(0);
  script_run(vm);
  script_thread_id(vm).store(0);
  neighbour_run(n.text.text_update, vm);
}

void game_frame(GameState& gs) {
  VmContext& vm = game_vm(gs);
  const Neighbours& n = neighbours;
  if (orv.OrvInputGetKeyEx() & kWindowModeRequest) {
    // Posts message 0 with the opposite window mode: 1 when the setting is 0, and 0 for any other
    // value.
    message_post(vm, 0, system_record(gs).settings.dwWindowMode == 0 ? 1 : 0);
  }
  MessageBlock& m = machine(vm).messages;
  if (m.dwHandler && m.bPending == 1) {
    // Pushes the return point with kind 2 and jumps to the handler; bPending is cleared before the
    // run so the handler is not started again next frame.
    data_entry_push(vm, kChannelReturns, machine(vm).runner.dwPc, 2);
    machine(vm).runner.dwPc = machine(vm).runner.dwBase + m.dwHandler;
    m.bPending = 0;
    script_run(vm);
    return;
  }
  if (orv.IsMovie()) return;
  // -1 while skipping, 60 otherwise.
  orv.OrvFrameRateSet(get_skip_state(vm) ? -1 : 60);
  // Key pushes are ORed in, so they build up until something else clears the log.
  machine(vm).run.dwKeyPushLog |= orv.OrvInputGetKeyPush();
  // Image action blocks are cleared before the script runs; everything after script_update sees
  // this frame's commands.
  neighbour_run(n.layers.image_action_blocks_clear, vm);
  script_update(vm);
  neighbour_run(n.text.sound_channels_update, vm);
  neighbour_run(n.layers.action_update, vm);
  neighbour_run(n.layers.anim_players_update, vm);
  neighbour_run(n.layers.layers_frame_update, vm);
  neighbour_run(n.interaction.button_follow_update, vm);
  neighbour_run(n.layers.images_apply_all, vm);
}

}  // namespace engine
