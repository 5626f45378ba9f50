// The handlers of the button commands and the checks and look-ups they share (inside the buttons
// folder). The handlers are split by job: whole groups (button_group_commands.cpp), making and
// releasing buttons (button_make_commands.cpp), where and how a button shows
// (button_look_commands.cpp), how it reacts and what it carries (button_state_commands.cpp),
// sliders (button_slider_commands.cpp) and .ani animations (button_anim_commands.cpp); the list
// of them is button_commands.cpp.
//
// Every handler checks the group (0-15) and the button number (0-127) first: btn_set,
// btn_set_ex, btn_blt, btn_link and the commands from btn_get_link to btn_get_toggle refuse with
// handler result 0, the others log and go on.
//
// Thread: the script's thread, under the render lock.
#pragma once

#include <cstdint>

#include "engine/vm_context.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "ui/buttons/button_command_list.h"
#include "ui/buttons/buttons.h"
#include "ui/ui_state.h"

namespace ui {
namespace buttoncmd {

using engine::as_int;
using engine::ButtonEntry;
using engine::ButtonGroup;
using engine::kLogHistory;
using engine::kLogMain;
using engine::vm_log;
using engine::vm_pop;
using engine::vm_set_result;
using engine::VmContext;
using layers::ImageRecord;

#define BUTTON_HANDLER(id, name, argc, handler, ...) uint32_t handler(VmContext& vm);
BUTTON_COMMANDS(BUTTON_HANDLER)
#undef BUTTON_HANDLER

inline bool group_ok(uint32_t group) {
  return group < engine::kButtonGroups;
}
inline bool number_ok(uint32_t no) {
  return no < engine::kButtonsPerGroup;
}

// The refusal of the strict commands: handler result 0.
bool strict_ok(uint32_t group, uint32_t no);
// The refusal of the others: a log line naming the command; the handler goes on with result 1.
bool soft_ok(const char* name, uint32_t group, uint32_t no);

// The group of a command that names a group; null, after a main-log line, for a number outside
// 0-15. The line is `format` with the group number for its first %d (and `no` for a second).
ButtonGroup* group_or_log(VmContext& vm, uint32_t group, const char* format, uint32_t no = 0)
    __attribute__((format(printf, 3, 0)));
// The line of a bad group given by the strict commands and btn_release.
constexpr const char* kGroupOverError = "btn group over error : %d";

inline ButtonGroup& group_of(VmContext& vm, uint32_t group) {
  return button_system(vm).groups[group];
}
inline ButtonEntry& entry_of(VmContext& vm, uint32_t group, uint32_t no) {
  return button_system(vm).groups[group].entries[no];
}
inline ImageRecord* image_of(VmContext& vm, uint32_t group, uint32_t no) {
  return entry_of(vm, group, no).lpImage;
}
inline OrvHandle sprite_of(VmContext& vm, uint32_t group, uint32_t no) {
  const ImageRecord* image = image_of(vm, group, no);
  return image ? image->hSprite : 0;
}

}  // namespace buttoncmd
}  // namespace ui
