// The full reset of the script machine.
#include <cstring>

#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_calls.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace engine {

// The reset runs in a fixed order. It clears the skip flags and the advance latch first. Each
// neighbour then releases its runtime objects through neighbour_run, with the save, thread, wait,
// stack and message state cleared in between. The return stack is emptied last.
void vm_reset(VmContext& vm) {
  Machine& m = machine(vm);
  orv_end_update(kLogHistory);

  RunState& run = m.run;
  run.bSceneSkip = 0;
  run.bHistorySkip = 0;
  run.bAuto = 0;
  run.bSkip = 0;
  run.dwSpritePriorityBase = 0;
  run.dwKeyCancel[0] = 0;
  run.dwBeginSkipMode = 0;
  run.dwBeginSkipKeys = 0;
  // This is the same fresh latch value that the click waits set in click_wait_prologue.
  advance_latch(vm) = AdvanceLatch{0, 0, 1};

  neighbour_run(neighbours.layers.anim_release_all, vm);
  neighbour_run(neighbours.layers.layer_shader_pool_clear, vm);
  neighbour_run(neighbours.text.text_window_free, vm);
  neighbour_run(neighbours.interaction.btn_release_all, vm);

  m.save.nLoadAfterLabel = -1;
  m.save.bSnapValid = 0;
  m.save.bSavePointLock = 0;
  m.save.bThumbEnabled = 1;

  neighbour_run(neighbours.text.se_release_all, vm);
  neighbour_run(neighbours.text.bgm_release_all, vm);
  neighbour_run(neighbours.text.voice_release_all, vm);
  neighbour_run(neighbours.layers.layers_clear_all, vm);
  neighbour_run(neighbours.interaction.select_release, vm);
  neighbour_run(neighbours.layers.action_uninit_all, vm);

  neighbour_run(neighbours.text.history_reset, vm);
  m.thread = ScriptThreadRecord{};

  neighbour_run(neighbours.layers.screen_effects_release, vm);
  // A script point is popped only while effect jobs still hold sync bits and get_skip_state
  // reports no kSkipAny bit. This has to happen before EffectJobs is emptied on the next line,
  // because that drops dwSyncBits.
  if (effect_jobs(vm).dwSyncBits && !(get_skip_state(vm) & kSkipAny)) script_point_pop(vm);
  effect_jobs(vm) = EffectJobs{};
  neighbour_run(neighbours.layers.screen_effects_reset, vm);

  neighbour_run(neighbours.interaction.player_name_window_destroy, vm);

  m.wait = WaitState{};
  neighbour_run(neighbours.movies.movie_wait_clear, vm);
  // The point stack is cleared only after the effect-job check above, and dwPointCount is reset
  // together with it, as cmd_wait_clear also does.
  std::memset(m.runner.dwPointStack, 0, sizeof m.runner.dwPointStack);
  m.runner.dwPointCount = 0;
  m.nArgCount = 0;
  m.frame = FrameStack{};
  std::memset(&m.memStack, 0, sizeof m.memStack);
  std::memset(m.argStack, 0, sizeof m.argStack);
  std::memset(m.reg, 0, sizeof m.reg);
  std::memset(m.userMem, 0, sizeof m.userMem);

  m.runner.bCodeEndSaid = 0;  // the caller starts the script again somewhere
  m.messages.bPending = 0;
  for (MessageSlot& slot : m.messages.slots) slot = MessageSlot{};

  neighbour_run(neighbours.interaction.button_follow_table_clear, vm);
  neighbour_run(neighbours.interaction.player_name_reset, vm);

  // This frees every node on the display-op, return and thread-marker channels, so pending returns
  // and queued display requests do not survive the reset.
  return_stack_clear(vm);
}

}  // namespace engine
