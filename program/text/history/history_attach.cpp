/*
 * Installs the backlog commands and gives the neighbour table the history reset and a hook that
 * returns the jump label number.
 */
#include "engine/neighbours.h"
#include "text/history/backlog_commands.h"
#include "text/history/history_entry.h"
#include "text/history/history_write.h"

namespace engine {

void history_attach() {
  command_list_install(backlog::backlog_commands);
  neighbours.text.history_reset = history_reset;
  neighbours.text.history_jump_label = [](VmContext& vm) { return history_log(vm).dwJumpLabel; };
}

}  // namespace engine
