// The list of the button commands (group 0x08); their handlers are in the button_*_commands.cpp
// files (button_command_handlers.h).
#include "engine/command_list.h"
#include "ui/buttons/button_command_handlers.h"
#include "ui/buttons/button_command_list.h"
#include "ui/buttons/buttons.h"

namespace ui {
namespace buttoncmd {

// Constant, and installed at start-up before a game record exists: it belongs to the process.
const engine::CommandEntry button_command_entries[] = {BUTTON_COMMANDS(COMMAND_ENTRY)};

}  // namespace buttoncmd

const engine::CommandList button_commands = engine::command_list(buttoncmd::button_command_entries);

}  // namespace ui
