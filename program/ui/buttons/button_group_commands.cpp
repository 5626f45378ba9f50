// The commands on a whole button group: making and releasing it, its lock, its last clicked,
// hovered and left buttons, the text-window style buttons it registers, and the settings every
// group shares (release decides, the reaction pause, run-skip).
#include <string>

#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "text/sound/sound_load.h"
#include "ui/buttons/button_command_handlers.h"

namespace ui {
namespace buttoncmd {
namespace {

// A sound argument equal to this value is skipped by btn_init's loop, so that sound is neither
// recorded in the group nor loaded.
constexpr uint32_t kNoFile = 0x0FFFFFFF;

// The three "last" getters: -1 for a bad group.
__attribute__((format(printf, 2, 0))) uint32_t last_number(VmContext& vm, const char* format,
                                                           int32_t ButtonGroup::*field) {
  const ButtonGroup* g = group_or_log(vm, vm_pop(vm), format);
  // The member pointer lets one helper read nLastPush, nLastOn or nLastOff. A bad group gives
  // 0xFFFFFFFF, which the script reads as -1, and the command still returns 1.
  vm_set_result(vm, g ? static_cast<uint32_t>(g->*field) : 0xFFFFFFFFu);
  return 1;
}

}  // namespace

// Arguments are popped in the order group, hover, click. Every pop happens before the group check,
// so the stack is consumed even when the group is refused.
uint32_t cmd_btn_init(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  const uint32_t hover = vm_pop(vm);
  const uint32_t click = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "btn_init  %d over ID");
  if (!g) return 1;
  // An already initialised group keeps its handle, sounds and styles untouched. Making it again
  // needs btn_uninit first.
  if (g->bInit) {
    // "already initialised"
    vm_log(kLogMain,
           "btn_init[%d] : \x8A\xF9\x82\xC9\x8F\x89\x8A\xFA\x89\xBB\x82\xB3\x82\xEA\x82"
           "\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42",
           as_int(group));
    return 1;
  }
  // Both handles start at 0, so a skipped or unnamed sound reaches OrvButtonCreateEx as a null
  // handle.
  OrvSoundHandle sounds[2] = {0, 0};
  const uint32_t files[2] = {hover, click};
  for (int i = 0; i < 2; ++i) {
    if (files[i] == kNoFile) continue;
    (i == 0 ? g->dwHoverSound : g->dwClickSound) =
        files[i] == 0 ? engine::kButtonSoundEntry0 : files[i];
    const std::string name = engine::sound_file_name(vm, files[i], nullptr);
    if (!name.empty()) sounds[i] = engine::sound_load(vm, name, 5, nullptr);
  }
  g->hGroup = orv.OrvButtonCreateEx(sounds[0], sounds[1]);
  g->bInit = 1;
  g->bLocked = 0;
  // Every style slot becomes -1, meaning no style button.
  for (int32_t& s : g->nStyle) s = -1;
  vm_log(kLogHistory, "btn_init %d, %d, %d", as_int(group), as_int(hover), as_int(click));
  return 1;
}

uint32_t cmd_btn_uninit(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "btn_uninit  %d over ID");
  // An uninitialised group is ignored, so calling uninit twice does nothing.
  if (!g || !g->bInit) return 1;
  // Each entry's image is released and the entry reset before the platform group is released.
  for (ButtonEntry& e : g->entries) {
    if (e.lpImage) layers::image_release(vm, e.lpImage);
    e = ButtonEntry{};
  }
  orv.OrvButtonRelease(g->hGroup);
  // The hover pointers point into entries, so they are cleared here. bLocked is left as it was.
  g->lpHovered = nullptr;
  g->lpHoverImage = nullptr;
  g->hGroup = 0;
  g->bInit = 0;
  vm_log(kLogHistory, "btn_uninit  %d", as_int(group));
  return 1;
}

uint32_t cmd_btn_get_push(VmContext& vm) {
  return last_number(vm, "btn_get_push %d", &ButtonGroup::nLastPush);
}

uint32_t cmd_btn_get_onmouse(VmContext& vm) {
  return last_number(vm, "btn_get_onmouse %d", &ButtonGroup::nLastOn);
}

uint32_t cmd_btn_get_offmouse(VmContext& vm) {
  return last_number(vm, "btn_get_offmouse %d", &ButtonGroup::nLastOff);
}

// btn_expansion pops group, number and style, and it logs the number as well.
uint32_t cmd_btn_expansion(VmContext& vm) {
  const uint32_t group = vm_pop(vm), no = vm_pop(vm), style = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "error : btn_expansion %d %d over ID", no);
  if (!g) return 1;
  // A style whose button must exist (numbers of 0 and above): its sprite moves to priority.
  auto needs_button = [&](const char* error, int32_t priority) {
    // A negative number is stored with no button check, for example -1 to clear a style.
    if (as_int(no) < 0) return true;
    const OrvHandle s = number_ok(no) ? sprite_of(vm, group, no) : 0;
    if (!s) {
      vm_log(kLogMain, "%s", error);
      return false;
    }
    // A priority of 0 leaves the sprite's priority as it is.
    if (priority) orv.OrvSpriteChangePriority(s, priority);
    return true;
  };
  // Styles 1 to 3 accept any number without a sprite. Styles 8 and 9 share the record slot, but
  // only 8 moves the sprite. An unknown style is the only case that returns 0.
  switch (style) {
    case 1:
      g->nStyle[engine::kStyleSkip] = as_int(no);
      break;
    case 2:
      g->nStyle[engine::kStyleTwo] = as_int(no);
      break;
    case 3:
      g->nStyle[engine::kStyleAuto] = as_int(no);
      break;
    case 4:
      if (needs_button("error : btn_expansion BTN_STYLE_NAME", 4870)) {
        g->nStyle[engine::kStyleName] = as_int(no);
      }
      break;
    case 8:
    case 9:
      if (needs_button(style == 8 ? "error : btn_expansion BTN_STYLE_REC"
                                  : "error : btn_expansion BTN_STYLE_REC2",
                       style == 8 ? 4870 : 0)) {
        g->nStyle[engine::kStyleRecord] = as_int(no);
      }
      break;
    case 10:
      if (needs_button("error : btn_expansion BTN_STYLE_VOICE2", 4869)) {
        g->nStyle[engine::kStyleVoice2] = as_int(no);
      }
      break;
    default:
      vm_log(kLogMain, "error : btn_expansion");
      return 0;
  }
  return 1;
}

uint32_t cmd_btn_lock(VmContext& vm) {
  const uint32_t group = vm_pop(vm), ms = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "btn_lock  %d over ID");
  if (!g) return 1;
  g->bLocked = 1;
  // Zero ms means an open-ended lock: the length becomes 0xFFFFFFFF and the start 0. For example,
  // 500 gives a length of 500 starting at the current time.
  g->dwLockLength = ms ? ms : 0xFFFFFFFFu;
  g->dwLockStart = ms ? orv.OrvtimeGetTime() : 0;
  vm_log(kLogHistory, "btn_lock  %d, %d", as_int(group), as_int(ms));
  return 1;
}

uint32_t cmd_btn_unlock(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "btn_unlock  %d over ID");
  if (!g) return 1;
  // The chained assignment zeroes the lock flag, length and start together.
  g->bLocked = g->dwLockLength = g->dwLockStart = 0;
  vm_log(kLogHistory, "btn_unlock  %d", as_int(group));
  return 1;
}

uint32_t cmd_btn_is_lock(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  // This check does not log. A bad group gives 0xFFFFFFFF.
  vm_set_result(vm, group_ok(group) ? group_of(vm, group).bLocked : 0xFFFFFFFFu);
  return 1;
}

uint32_t cmd_btn_onmouse_clear(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  ButtonGroup* g = group_or_log(vm, group, "btn_onmouse_clear  %d over ID");
  if (!g) return 1;
  if (g->lpHovered) {
    // The hovered entry's index comes from its distance from entries[0]. The leave handler runs
    // before the pointers are cleared.
    g->nLastOff = as_int(static_cast<uint32_t>(g->lpHovered - g->entries));
    btn_off_mouse_run(vm, *g->lpHovered);
  }
  g->lpHovered = nullptr;
  g->lpHoverImage = nullptr;
  return 1;
}

uint32_t cmd_btn_mode(VmContext& vm) {
  const uint32_t on = vm_pop(vm);
  // The flag in the button system and the platform mode are set from the same value, so the two
  // stay in step.
  button_system(vm).bKeyRelease = on != 0;
  orv.OrvButtonMode(on != 0);
  vm_log(kLogHistory, "btn_mode %d", as_int(on));
  return 1;
}

uint32_t cmd_btn_set_invalid_time(VmContext& vm) {
  const uint32_t ms = vm_pop(vm);
  button_pause(vm, ms);
  vm_log(kLogHistory, "btn_set_invalid_time %d", as_int(ms));
  return 1;
}

uint32_t cmd_btn_run_skip(VmContext& vm) {
  // The raw popped value is stored without turning it into 0 or 1.
  button_system(vm).bRunSkip = vm_pop(vm);
  return 1;
}

uint32_t cmd_btn_is_processing(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  // Group -1 asks whether any initialised group is processing. Uninitialised groups are skipped,
  // so their stale handles are never queried.
  if (as_int(group) == -1) {
    uint32_t any = 0;
    for (const ButtonGroup& g : button_system(vm).groups) {
      if (g.bInit && orv.OrvButtonIsProcessing(g.hGroup)) any = 1;
    }
    vm_set_result(vm, any);
    return 1;
  }
  const ButtonGroup* g = group_or_log(vm, group, "***btn_is_processing group %d error");
  vm_set_result(vm, g && orv.OrvButtonIsProcessing(g->hGroup) ? 1 : 0);
  // A bad group sets a result of 0 and returns 0.
  return g ? 1 : 0;
}

uint32_t cmd_btn_get_onmouse_btn_no(VmContext& vm) {
  const uint32_t group = vm_pop(vm);
  // The result stays -1 for a bad group, for no hit sprite, or for a hit sprite that matches no
  // number.
  int32_t result = -1;
  if (group_ok(group)) {
    ButtonGroup& g = group_of(vm, group);
    const OrvHandle hit =
        orv.OrvButtonGetHitSprite(g.hGroup, orv.OrvInputGetMouseX(), orv.OrvInputGetMouseY());
    // A hit of 0 skips the scan. The first number whose sprite matches wins.
    for (uint32_t no = 0; hit && no < engine::kButtonsPerGroup; ++no) {
      if (sprite_of(vm, group, no) == hit) {
        result = as_int(no);
        break;
      }
    }
  }
  vm_set_result(vm, static_cast<uint32_t>(result));
  return 1;
}

}  // namespace buttoncmd
}  // namespace ui
