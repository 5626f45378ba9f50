#include "game_state.h"

#include <cstddef>
#include <type_traits>

namespace engine {

// machine(vm) sees the record's start as its Machine: that holds while Machine is its only base
// and the record has no virtual functions, so the base lies at offset 0.
static_assert(std::is_base_of_v<Machine, VmContext> && !std::is_polymorphic_v<VmContext>);

#define VELMORA_ACCESSOR(Type, name, member) \
  Type& name(VmContext& vm) {                \
    return vm.member;                        \
  }                                          \
  const Type& name(const VmContext& vm) {    \
    return vm.member;                        \
  }

VELMORA_ACCESSOR(TextWindow, text_window, text)
VELMORA_ACCESSOR(ButtonSystem, button_system, buttons)
VELMORA_ACCESSOR(SystemButtonTable, system_buttons, systemButtons)
VELMORA_ACCESSOR(HistoryLog, history_log, history)
VELMORA_ACCESSOR(SoundState, sound_state, sound)
VELMORA_ACCESSOR(SelectState, select_state, select)
VELMORA_ACCESSOR(LayerSlotTable, layer_slots, layers)
VELMORA_ACCESSOR(FaceTable, face_table, faceTable)
VELMORA_ACCESSOR(ScreenEffectState, screen_effects, screenEffects)
VELMORA_ACCESSOR(ActionSystem, action_system, actions)
VELMORA_ACCESSOR(PlayerNameBlock, player_name, playerName)
VELMORA_ACCESSOR(TextTipsState, text_tips, tips)

#undef VELMORA_ACCESSOR

LayerWork& layer_work(VmContext& vm) {
  return vm.layerWork;
}
TextLineWork& text_line_work(VmContext& vm) {
  return vm.lineWork;
}
MovieWait& movie_wait(VmContext& vm) {
  return vm.movieWait;
}

TextWaitWords& text_wait_words(VmContext& vm) {
  return vm.text;
}
EffectJobs& effect_jobs(VmContext& vm) {
  return vm.screenEffects;
}
ButtonRunWords& button_run_words(VmContext& vm) {
  return vm.buttons;
}

SystemRecord& system_record(GameState& gs) {
  return gs;
}

// Every VmContext lives inside the main task's GameState, after its SystemRecord.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
SystemRecord& system_record(VmContext& vm) {
  return *reinterpret_cast<GameState*>(reinterpret_cast<char*>(&vm) - offsetof(GameState, vm));
}
const SystemRecord& system_record(const VmContext& vm) {
  return *reinterpret_cast<const GameState*>(reinterpret_cast<const char*>(&vm) -
                                             offsetof(GameState, vm));
}
#pragma GCC diagnostic pop
GameState& game_state_of(VmContext& vm) {
  return static_cast<GameState&>(system_record(vm));
}
VmContext& game_vm(GameState& gs) {
  return gs.vm;
}
size_t game_state_bytes() {
  return sizeof(GameState);
}

}  // namespace engine
