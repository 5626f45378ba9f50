// The game's record: GameState, the task data of the main task "StartFunc", which holds all
// state of the game program: the player's persisted settings and two start-up words
// (SystemRecord), and VmContext, the script machine's record (Machine) with one member per
// subsystem after it. Every command handler receives the VmContext.
//
// It sits above every folder of the program, as Orv's CoreRecord does above the library's: the
// script machine and the subsystems never include this header. Each reaches its own member
// through the accessor its own header declares (text_window(vm) in text/window/text_window.h,
// layer_slots(vm) in graphics/layers/layer_state.h, machine(vm) in engine/vm_context.h, ...),
// all defined in game_state.cpp, so that no part sees the records of the others; the machine
// reaches the rest through the neighbour tables (engine/neighbours.h).
//
// The task's block is zero-filled and the record is then built in it (game_state_make), so a
// plain word starts at zero and a member with a constructor (a text, a list) starts empty; the
// task's end function ends it. Its in-memory layout only follows from our own; what reaches
// files is read and written field by field.
#pragma once

#include "engine/system_settings.h"
#include "engine/vm_context.h"
#include "graphics/actions/action_state.h"
#include "graphics/effects/screen_effect_state.h"
#include "graphics/layers/layer_state.h"
#include "movie/movie_wait.h"
#include "text/history/history_entry.h"
#include "text/lines/text_line_work.h"
#include "text/render/text_tips.h"
#include "text/sound/sound_state.h"
#include "text/sound/sound_work.h"
#include "text/tips/favourites.h"
#include "text/tips/tips_dictionary.h"
#include "text/window/text_window.h"
#include "ui/ui_state.h"

namespace engine {

struct VmContext : Machine {
  TextWindow text;
  ButtonSystem buttons;
  SystemButton systemButtons[kSystemButtons];
  HistoryLog history;
  MovieWait movieWait;
  SoundState sound;
  SelectState select;
  LayerSlot layers[128];
  FaceEntry faceTable[8];
  LayerWork layerWork;
  ScreenEffectState screenEffects;
  ActionSystem actions;
  PlayerNameBlock playerName;
  TextTipsState tips;
  TextLineWork lineWork;
  SoundWork soundWork;
  tips::FavouriteStore favourites;  // not in TextTipsState, which tips_init clears whole
  tips::TipsDictionary tipsDictionary;
  UiWork uiWork;
};

struct GameState : SystemRecord {
  VmContext vm;
};

}  // namespace engine
