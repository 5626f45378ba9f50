// The volume and mute commands that every sound category with a platform type of its own has
// (voices, background voices, the system voice; the volume query of music and master too):
// written once here, each category's handler is one call with its category, its platform type
// and its command's name. Each pops its arguments, applies them and writes the history line
// under the command's name.
//
// Thread: the thread that runs the script.
#pragma once

#include <cstdint>

#include "engine/vm_context.h"
#include "text/sound/sound_state.h"

namespace engine {

// Pops a volume (0..100, values outside brought into it), stores it x 100 in the category and
// applies it to the platform type. Returns 1.
uint32_t category_volume_set_command(VmContext& vm, SoundCategory cat, int32_t type,
                                     const char* name);
// The category's volume (0..100) as the command's result. Returns 1.
uint32_t category_volume_get_command(VmContext& vm, SoundCategory cat, const char* name);
// Pops the mute flag: the category's switch becomes !flag, applied to the platform type.
// Returns 1.
uint32_t category_mute_command(VmContext& vm, SoundCategory cat, int32_t type, const char* name);

}  // namespace engine
