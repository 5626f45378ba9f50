/*
 * Shared bodies for the volume and mute commands: each pops its operands from the VM stack, passes
 * them to the sound-settings call for the given category and platform type, logs a history line
 * under the caller's command name and returns 1.
 */
#include "text/sound/category_commands.h"

#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "text/sound/sound_settings.h"
#include "text/sound/sound_state.h"

namespace engine {

uint32_t category_volume_set_command(VmContext& vm, SoundCategory cat, int32_t type,
                                     const char* name) {
  const int32_t v = vm_pop_int(vm);
  sound_category_set_volume(sound_state(vm), cat, type, v);
  vm_log(kLogHistory, "%s %d", name, v);
  return 1;
}

uint32_t category_volume_get_command(VmContext& vm, SoundCategory cat, const char* name) {
  // Volumes are stored times 100, so dividing gives the 0..100 value; a stored 8000 returns 80.
  vm_set_result(vm, static_cast<uint32_t>(sound_state(vm).volumes[cat] / 100));
  vm_log(kLogHistory, "%s", name);
  return 1;
}

uint32_t category_mute_command(VmContext& vm, SoundCategory cat, int32_t type, const char* name) {
  const uint32_t flag = vm_pop(vm);
  sound_category_mute(sound_state(vm), cat, type, flag);
  vm_log(kLogHistory, "%s %d", name, static_cast<int32_t>(flag));
  return 1;
}

}  // namespace engine
