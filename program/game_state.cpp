#include "game_state.h"

#include <cstddef>
#include <new>
#include <type_traits>

namespace engine {

// machine(vm) sees the record's start as its Machine: that holds while Machine is its only base
// and the record has no virtual functions, so the base lies at offset 0.
static_assert(std::is_base_of_v<Machine, VmContext> && !std::is_polymorphic_v<VmContext>);

// Each subsystem's accessors: the member, and (for readers that hold a const record) the same
// member const.
#define VELMORA_ACCESSOR(Type, name, member) \
  Type& name(VmContext& vm) {                \
    return vm.member;                        \
  }
#define VELMORA_ACCESSORS(Type, name, member) \
  VELMORA_ACCESSOR(Type, name, member)        \
  const Type& name(const VmContext& vm) {     \
    return vm.member;                         \
  }

VELMORA_ACCESSORS(TextWindow, text_window, text)
VELMORA_ACCESSORS(ButtonSystem, button_system, buttons)
VELMORA_ACCESSORS(SystemButtonTable, system_buttons, systemButtons)
VELMORA_ACCESSORS(HistoryLog, history_log, history)
VELMORA_ACCESSORS(SoundState, sound_state, sound)
VELMORA_ACCESSORS(SelectState, select_state, select)
VELMORA_ACCESSORS(LayerSlotTable, layer_slots, layers)
VELMORA_ACCESSORS(FaceTable, face_table, faceTable)
VELMORA_ACCESSORS(ScreenEffectState, screen_effects, screenEffects)
VELMORA_ACCESSORS(ActionSystem, action_system, actions)
VELMORA_ACCESSORS(PlayerNameBlock, player_name, playerName)
VELMORA_ACCESSORS(TextTipsState, text_tips, tips)

VELMORA_ACCESSORS(LayerWork, layer_work, layerWork)
VELMORA_ACCESSOR(TextLineWork, text_line_work, lineWork)
VELMORA_ACCESSOR(MovieWait, movie_wait, movieWait)
VELMORA_ACCESSOR(SoundWork, sound_work, soundWork)
VELMORA_ACCESSOR(UiWork, ui_work, uiWork)

// The words of neighbour_state.h, which the records of the text window, the screen effects,
// the buttons and the player's name begin with.
VELMORA_ACCESSOR(TextWaitWords, text_wait_words, text)
VELMORA_ACCESSOR(EffectJobs, effect_jobs, screenEffects)
VELMORA_ACCESSOR(ButtonRunWords, button_run_words, buttons)

const PlayerNameWords& player_name_words(const VmContext& vm) {
  return vm.playerName;
}

#undef VELMORA_ACCESSORS
#undef VELMORA_ACCESSOR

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
GameState* game_state_make(void* block) {
  return new (block) GameState();
}
void game_state_end(GameState& gs) {
  gs.~GameState();
}

}  // namespace engine

namespace tips {

FavouriteStore& favourites(engine::VmContext& vm) {
  return vm.favourites;
}
TipsDictionary& tips_dictionary(engine::VmContext& vm) {
  return vm.tipsDictionary;
}

}  // namespace tips
