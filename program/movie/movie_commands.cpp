/*
 * Script commands for movies in group 0x0b: full-screen playback and movie sprites kept in layer
 * slots. msp_set and msp_cls reuse the layer commands sp_set_ex and sp_cls, found by id, and then
 * mark the slot as a movie layer. msp_wait keeps its state in the shared MovieWait and retries
 * itself until the sprite ends, the layer changes or skipping starts. The movie volume is stored
 * ×100 in a system word beside a mute word, and the two are combined whenever the sound volume is
 * set.
 */
#include "movie/movie_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/dispatch.h"
#include "engine/formats/startup_info.h"
#include "engine/interpreter.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "graphics/layers/layer_slots.h"
#include "graphics/layers/layer_state.h"
#include "movie/movie_command_list.h"
#include "movie/movie_wait.h"
#include "text/sound/music.h"
#include "text/sound/sound_state.h"

namespace movies {
namespace {

using engine::CommandEntry;
using engine::CommandList;
using engine::kLogHistory;
using engine::kLogMain;
using engine::LayerSlot;
using engine::vm_log;
using engine::vm_pop;
using engine::VmContext;

using layers::kLayerMovie;
// The system word holding the movie volume ×100; the next word holds the mute flag.
constexpr uint32_t kWordMovieVolume = 507;
constexpr uint32_t kWordMovieMute = 508;
constexpr uint32_t kSoundTypeMovie = 0;
constexpr uint32_t kMovieEnded = 4;  // the state bit of an ended movie (state 6)
// Command ids of sp_set_ex and sp_cls, looked up at call time.
constexpr uint32_t kSpSetEx = 0x030003;
constexpr uint32_t kSpCls = 0x030005;
constexpr const char* kExtensions[] = {".wmv", ".mpg"};

using engine::as_int;

// The layer's slot when the number is a layer (0-127), else null.
LayerSlot* slot_of(VmContext& vm, uint32_t layer) {
  return layer < layers::kLayers ? &layer_slots(vm)[layer] : nullptr;
}

// The sprite of the layer's image when it is a movie sprite, else 0.
uint32_t movie_sprite_of(const LayerSlot& slot) {
  if (!slot.lpImage || !slot.lpImage->hSprite) return 0;
  return orv.OrvMSpriteCheck(slot.lpImage->hSprite) ? slot.lpImage->hSprite : 0;
}

uint32_t cmd_movie_play(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t file = vm_pop(vm);
  // Pops the file operand, then mode; only mode's low 16 bits are passed on.
  const uint32_t mode = vm_pop(vm);
  char name[260] = {};
  engine::get_file_name_operand(vm, reinterpret_cast<uint8_t*>(name), sizeof name, file, 1);
  // The last extension is cut off so that each of kExtensions can be tried in turn.
  if (char* dot = std::strrchr(name, '.')) *dot = '\0';
  // With skipping or movie skip set, the command returns before the music volume is touched.
  if ((engine::get_skip_state(vm) & engine::kSkipAny) || engine::startup_settings().bMovieSkip)
    return 1;
  engine::bgm_auto_volume_apply(sound_state(vm), false);  // the music back to its full volume
  char path[272];
  for (const char* extension : kExtensions) {
    std::snprintf(path, sizeof path, "%s%s", name, extension);
    if (orv.OrvVideoPlay(path, as_int(mode & 0xFFFF))) {
      vm_log(kLogHistory, "movie_play  %s", path);
      m.runner.bYield = 1;
      return 1;
    }
  }
  vm_log(kLogMain, "error movie_play [%s]", name);
  // The script yields whether or not a movie started.
  m.runner.bYield = 1;
  return 1;
}

uint32_t cmd_msp_set(VmContext& vm) {
  const uint32_t file = vm_pop(vm);
  const uint32_t layer = vm_pop(vm);
  const uint32_t x = vm_pop(vm);
  const uint32_t y = vm_pop(vm);
  const uint32_t extra = vm_pop(vm);
  const int32_t loop = as_int(vm_pop(vm));
  const uint32_t loop_start = vm_pop(vm);
  const uint32_t loop_end = vm_pop(vm);
  // sp_set_ex pops file, layer, x, y, extra in that order.
  for (uint32_t v : {extra, y, x, layer, file}) engine::vm_push(vm, v);
  engine::CommandHandler sp_set_ex = engine::command_lookup(kSpSetEx);
  if (sp_set_ex) sp_set_ex(vm);
  // A layer number outside 0-127 was refused by sp_set_ex: nothing of it may be read.
  LayerSlot* slot = slot_of(vm, layer);
  // This also covers a missing sp_set_ex or one that loaded nothing.
  if (!slot || !slot->lpImage) {
    engine::vm_set_result(vm, 0);
    return 0;
  }
  layers::image_apply_transform(vm, *slot->lpImage);
  const uint32_t sprite = slot->lpImage->hSprite;
  slot->dwFlags |= kLayerMovie;
  slot->nMovieLoop = loop;
  orv.OrvMSpriteSetLoopPoint(sprite, loop_start, loop_end);
  uint32_t r = orv.OrvMSpritePlay(sprite, loop) ? 1 : 0;
  // While skipping, the result counts as success even if play failed.
  if (engine::get_skip_state(vm) & engine::kSkipAny) r = 1;
  engine::vm_set_result(vm, r);
  if (r) {
    vm_log(kLogHistory, "msp_set loop[%d], sp[%d], ep[%d]", loop, as_int(loop_start),
           as_int(loop_end));
    return 1;
  }
  vm_log(kLogMain, "error msp_set loop[%d], sp[%d], ep[%d]", loop, as_int(loop_start),
         as_int(loop_end));
  return 0;
}

uint32_t cmd_msp_cls(VmContext& vm) {
  engine::CommandHandler sp_cls = engine::command_lookup(kSpCls);
  // sp_cls pops the layer itself; without it, the operand is popped here so the stack stays
  // balanced.
  const uint32_t r = sp_cls ? sp_cls(vm) : (vm_pop(vm), 1u);
  vm_log(kLogHistory, "msp_cls");
  return r;
}

uint32_t cmd_msp_wait(VmContext& vm) {
  machine(vm).runner.bYield = 1;
  engine::MovieWait& wait = movie_wait(vm);
  // Retry calls arrive here with the wait set and pop nothing, because the layer was popped when
  // the wait began.
  if (wait.bWaiting) {
    // The layer may have been released (by a button label or the script thread) since the
    // wait began: then there is nothing left to wait for.
    const LayerSlot& slot = layer_slots(vm)[wait.dwLayer];
    const bool same = slot.lpImage && slot.lpImage->hSprite == wait.hSprite;
    if (!same || (uint32_t(orv.OrvMSpriteGetState(wait.hSprite)) & kMovieEnded) ||
        engine::get_skip_state(vm)) {
      wait = engine::MovieWait{};
      return 1;
    }
    engine::script_retry_call(vm);
    return 1;
  }
  const uint32_t layer = vm_pop(vm);
  LayerSlot* slot = slot_of(vm, layer);
  if (!slot || !slot->lpImage) return 1;
  const uint32_t sprite = movie_sprite_of(*slot);
  if (!sprite) {
    vm_log(kLogHistory, "not msp %d", as_int(layer));
    return 1;
  }
  orv.OrvMSpriteSetLoop(sprite, 0);  // so that the movie can end
  vm_log(kLogHistory, "msp_wait %d", as_int(layer));
  if (engine::get_skip_state(vm) & engine::kSkipAny) return 1;
  // Records layer and sprite, so later retries can tell if the layer's image was replaced.
  wait = engine::MovieWait{1, layer, sprite};
  engine::script_retry_call(vm);
  return 1;
}

// msp_lock, msp_unlock and msp_stop: the call on a movie sprite, the log line on any image.
template <int32_t (*Call)(uint32_t)>
uint32_t layer_movie_call(VmContext& vm, const char* log) {
  const uint32_t layer = vm_pop(vm);
  LayerSlot* slot = slot_of(vm, layer);
  if (!slot || !slot->lpImage) return 1;
  // The call is made only for a movie sprite, but the log line is written for any image; a bad
  // layer or empty slot returns silently.
  if (const uint32_t sprite = movie_sprite_of(*slot)) Call(sprite);
  vm_log(kLogHistory, log, as_int(layer));
  return 1;
}

int32_t call_lock(uint32_t s) {
  return orv.OrvMSpriteLock(s);
}
int32_t call_unlock(uint32_t s) {
  return orv.OrvMSpriteUnlock(s);
}
int32_t call_stop(uint32_t s) {
  return orv.OrvMSpriteStop(s);
}

uint32_t cmd_msp_lock(VmContext& vm) {
  return layer_movie_call<call_lock>(vm, "msp_lock %d");
}
uint32_t cmd_msp_unlock(VmContext& vm) {
  return layer_movie_call<call_unlock>(vm, "msp_unlock %d");
}
uint32_t cmd_msp_stop(VmContext& vm) {
  return layer_movie_call<call_stop>(vm, "msp_stop %d");
}

uint32_t cmd_msp_play(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  const int32_t loop = as_int(vm_pop(vm));
  LayerSlot* slot = slot_of(vm, layer);
  if (!slot || !slot->lpImage) return 1;
  const uint32_t sprite = movie_sprite_of(*slot);
  if (!sprite) {
    // "初期化していないレイヤーを指定しました。"
    vm_log(kLogMain,
           "msp_play : \x8f\x89\x8a\xfa\x89\xbb\x82\xb5\x82\xc4\x82\xa2\x82\xc8\x82\xa2\x83\x8c"
           "\x83\x43\x83\x84\x81\x5b\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
           "\x42");
    return 1;
  }
  // The flag and loop are set before play, and the play result is not checked.
  slot->dwFlags |= kLayerMovie;
  slot->nMovieLoop = loop;
  orv.OrvMSpritePlay(sprite, loop);
  vm_log(kLogHistory, "msp_play %d, %d", as_int(layer), loop);
  return 1;
}

uint32_t cmd_movie_set_volume_type(VmContext& vm) {
  orv.OrvSetVideoVolumeType(as_int(vm_pop(vm)));
  return 1;
}

uint32_t cmd_movie_set_volume(VmContext& vm) {
  engine::Machine& m = machine(vm);
  // Held to 0..100 before the scale: a larger operand would overflow the product.
  const int32_t volume = std::clamp(as_int(vm_pop(vm)), 0, 100);
  // Stored ×100, e.g. 55 becomes 5500. Mute sends 0 to the sound but keeps the stored value, so
  // movie_get_volume still answers 55.
  m.sysMem[kWordMovieVolume] = static_cast<uint32_t>(volume * 100);
  orv.OrvSoundSetVolume(m.sysMem[kWordMovieMute] ? 0 : volume * 100, kSoundTypeMovie);
  vm_log(kLogHistory, "movie_set_volume  %d", as_int(m.sysMem[kWordMovieVolume]));
  return 1;
}

uint32_t cmd_movie_get_volume(VmContext& vm) {
  // Undoes the ×100 of the stored word.
  const int32_t volume = as_int(machine(vm).sysMem[kWordMovieVolume]) / 100;
  engine::vm_set_result(vm, static_cast<uint32_t>(volume));
  vm_log(kLogHistory, "[%d] movie_get_volume", volume);
  return 1;
}

uint32_t cmd_movie_mute(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t flag = vm_pop(vm);
  m.sysMem[kWordMovieMute] = flag;
  // Unmuting restores the stored volume, which is already ×100.
  orv.OrvSoundSetVolume(flag ? 0 : as_int(m.sysMem[kWordMovieVolume]), kSoundTypeMovie);
  vm_log(kLogHistory, "movie_mute %d", as_int(flag));
  return 1;
}

// msp_get_state and msp_set_volume: -1 for a bad layer or one without image (with the error
// lines), 0 for an image that is no movie sprite.
LayerSlot* queried_slot(VmContext& vm, uint32_t layer, const char* command) {
  LayerSlot* slot = slot_of(vm, layer);
  if (!slot) {
    vm_log(kLogMain, "error: %s %d", command, as_int(layer));
  } else if (!slot->lpImage) {
    vm_log(kLogMain, "error: %s %d / no image", command, as_int(layer));
    slot = nullptr;
  }
  // -1 is the script's answer for a bad layer or one with no image.
  if (!slot) engine::vm_set_result(vm, 0xFFFFFFFFu);
  return slot;
}

uint32_t cmd_msp_get_state(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  LayerSlot* slot = queried_slot(vm, layer, "msp_get_state");
  if (!slot) return 1;
  const uint32_t sprite = movie_sprite_of(*slot);
  engine::vm_set_result(vm, sprite ? static_cast<uint32_t>(orv.OrvMSpriteGetState(sprite)) : 0);
  return 1;
}

uint32_t cmd_msp_set_volume(VmContext& vm) {
  const uint32_t layer = vm_pop(vm);
  int32_t volume = as_int(vm_pop(vm));
  LayerSlot* slot = queried_slot(vm, layer, "msp_set_volume");
  if (!slot) return 1;
  const uint32_t sprite = movie_sprite_of(*slot);
  if (!sprite) {
    engine::vm_set_result(vm, 0);
    return 1;
  }
  // Clamped to 0..100, e.g. -5 gives 0 and 130 gives 100; a set volume answers 1.
  volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  orv.OrvMSpriteSetVolumeEx(sprite, volume);
  engine::vm_set_result(vm, 1);
  return 1;
}

const CommandEntry kMovieCommands[] = {MOVIE_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const CommandList movie_commands = engine::command_list(kMovieCommands);

void movies_attach() {
  engine::command_list_install(movie_commands);
  // Lets other modules cancel a pending msp_wait by resetting the shared wait to its default.
  engine::neighbours.movies.movie_wait_clear = [](engine::VmContext& vm) {
    engine::movie_wait(vm) = engine::MovieWait{};
  };
}

}  // namespace movies
