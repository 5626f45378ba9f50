// The game's record: every accessor, which a part of the program uses without seeing the
// record, reaches the member the record has under its name, from the machine at its start to
// the player's settings before it.
#include <gtest/gtest.h>

#include <memory>

#include "game_state.h"

namespace {

TEST(GameState, EachAccessorReachesItsMember) {
  auto gs = std::make_unique<engine::GameState>();
  engine::VmContext& vm = gs->vm;
  const engine::VmContext& cvm = vm;
  // The inline cast of the machine and the conversion to the base agree.
  EXPECT_EQ(&engine::machine(vm), static_cast<engine::Machine*>(&vm));
  EXPECT_EQ(&engine::machine(cvm), static_cast<const engine::Machine*>(&vm));
  EXPECT_EQ(&engine::machine(vm).runner, &vm.runner);

  EXPECT_EQ(&engine::text_window(vm), &vm.text);
  EXPECT_EQ(&engine::text_window(cvm), &vm.text);
  EXPECT_EQ(&engine::button_system(vm), &vm.buttons);
  EXPECT_EQ(&engine::system_buttons(vm), &vm.systemButtons);
  EXPECT_EQ(&engine::history_log(vm), &vm.history);
  EXPECT_EQ(&engine::movie_wait(vm), &vm.movieWait);
  EXPECT_EQ(&engine::sound_state(vm), &vm.sound);
  EXPECT_EQ(&engine::select_state(vm), &vm.select);
  EXPECT_EQ(&engine::layer_slots(vm), &vm.layers);
  EXPECT_EQ(&engine::face_table(vm), &vm.faceTable);
  EXPECT_EQ(&engine::layer_work(vm), &vm.layerWork);
  EXPECT_EQ(&engine::screen_effects(vm), &vm.screenEffects);
  EXPECT_EQ(&engine::action_system(vm), &vm.actions);
  EXPECT_EQ(&engine::player_name(vm), &vm.playerName);
  EXPECT_EQ(&engine::text_tips(vm), &vm.tips);
  EXPECT_EQ(&engine::text_line_work(vm), &vm.lineWork);
  EXPECT_EQ(&engine::ui_work(vm), &vm.uiWork);
  EXPECT_EQ(&engine::sound_work(vm), &vm.soundWork);
  EXPECT_EQ(&tips::favourites(vm), &vm.favourites);
  EXPECT_EQ(&tips::tips_dictionary(vm), &vm.tipsDictionary);

  // The words the machine steers are those of the neighbours' records.
  engine::text_wait_words(vm).dwMode = 7;
  EXPECT_EQ(vm.text.dwMode, 7u);
  engine::effect_jobs(vm).dwActiveJobs = 5;
  EXPECT_EQ(vm.screenEffects.dwActiveJobs, 5u);
  engine::button_run_words(vm).bRunSkip = 1;
  EXPECT_EQ(vm.buttons.bRunSkip, 1u);

  // From the machine back to the record around it, and the other way.
  EXPECT_EQ(&engine::game_vm(*gs), &vm);
  EXPECT_EQ(&engine::game_state_of(vm), gs.get());
  EXPECT_EQ(&engine::system_record(vm), static_cast<engine::SystemRecord*>(gs.get()));
  EXPECT_EQ(&engine::system_record(cvm).settings, &gs->settings);
  EXPECT_EQ(&engine::system_record(*gs).dwBootFlag, &gs->dwBootFlag);
  EXPECT_EQ(engine::game_state_bytes(), sizeof(engine::GameState));
}

}  // namespace
